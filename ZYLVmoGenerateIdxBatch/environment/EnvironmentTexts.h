// The variable names, markers and category codes of the environment directories. Internal to the
// job library.
#pragma once

namespace ZYLEnvironment {

constexpr const char kGraphicPathVariable[] = "ZYLGraphicPath";
constexpr const char kKnowledgePathVariable[] = "ZYLKnowledgePath";
constexpr const char kInstallPathVariable[] = "ZYLInstallPath";

// Separates the directories of a path list.
constexpr const char kPathSeparator[] = ";";

// A knowledge or graphic directory is reduced to the root in front of its resources part.
constexpr const char kResourcesMarker[] = "\\resources\\";
constexpr const char kKnowledgeMarker[] = "\\resources\\knowledge";
constexpr const char kGraphicMarker[] = "\\resources\\graphic";
// The subdirectory that holds a root's own knowledge types.
constexpr const char kCustomSuffix[] = "\\knowledgeTypesCustom";

// Category codes: which sources named a directory. A directory named by several sources carries
// the sum of their codes; an install root keeps its code whatever else names it.
enum CategoryCode : int {
    kKnowledgeCode = 1,
    kGraphicCode = 10,
    kBuildPathCode = 100,
    kBuildPathAndKnowledgeCode = 101,
    kInstallRootCode = 1000,
};

// SearchSubString's mode for the first occurrence.
constexpr int kFirstOccurrence = 1;

}  // namespace ZYLEnvironment
