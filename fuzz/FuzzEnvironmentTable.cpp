// The environment directory table, fed from ZYLGraphicPath, ZYLKnowledgePath, ZYLInstallPath and
// the KnowledgeBuildPath setting. Whatever they hold: no crash, the table empty after every call,
// the answer true exactly when the list handed over holds a directory, the install roots in it
// unchanged and in their order, every other directory one that a source names (a build-path entry,
// or the root of a knowledge or graphic entry), with or without the custom suffix, and the same
// answer on a second call.
//
// Input: one byte whose bits 0 to 3 say which of the four sources are set, then the four values
// separated by NULs.
#include <cstdlib>
#include <memory>
#include <set>

#include "FuzzSupport.h"
#include "ZYLVmoGenerateIdxBatch.h"
#include "batch/ZYLBatchHostModel.h"
#include "environment/EnvironmentTable.h"

namespace {

using List = ZYLListValZYLUnicodeString;

constexpr const char* kVariables[] = {"ZYLGraphicPath", "ZYLKnowledgePath", "ZYLInstallPath"};
constexpr const char kKnowledgeMarker[] = "\\resources\\knowledge";
constexpr const char kGraphicMarker[] = "\\resources\\graphic";
constexpr const char kCustomSuffix[] = "\\knowledgeTypesCustom";

std::vector<std::string> NonEmptySegments(const std::string& text) {
    std::vector<std::string> segments;
    for (std::string& piece : ZYLFuzz::SplitAt(text, ';')) {
        if (!piece.empty()) segments.push_back(std::move(piece));
    }
    return segments;
}

std::string RootOf(const std::string& entry, const char* marker) {
    const std::size_t at = entry.find(marker);
    return at == std::string::npos ? entry : entry.substr(0, at);
}

bool TableIsEmpty() {
    const ZYLEnvironment::EnvironmentTable& table = ZYLEnvironment::Table();
    return table.directories == nullptr && table.codes == nullptr && table.entryCount == 0;
}

std::vector<std::string> Texts(const List& list) {
    std::vector<std::string> texts;
    for (int position = 1; position <= list.Size(); ++position)
        texts.push_back(list[position].Utf8());
    return texts;
}

// One call; the list that came back, or null; `untouched` when the destination kept its value.
struct Call {
    bool answer = false;
    bool untouched = false;
    std::unique_ptr<List> list;
};

Call RunOnce() {
    List sentinel;
    List* destination = &sentinel;
    Call call;
    call.answer = GetEnvironmentPath(&destination);
    call.untouched = destination == &sentinel;
    if (!call.untouched) call.list.reset(destination);
    ZYL_FUZZ_CHECK(TableIsEmpty());
    return call;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const unsigned present = data[0];
    std::vector<std::string> values = ZYLFuzz::SplitAt(ZYLFuzz::Bytes(data + 1, size - 1), '\0');
    values.resize(4);
    const std::string& buildPath = values[3];

    for (int i = 0; i < 3; ++i) {
        if (present & (1u << i)) {
            setenv(kVariables[i], values[i].c_str(), 1);
        } else {
            unsetenv(kVariables[i]);
        }
    }
    ZYLHost::BatchSetup setup;
    if (present & 8u) setup.settings["KnowledgeBuildPath"] = buildPath;
    const ZYLHost::ScopedJob job(setup);

    const auto valueOf = [&](int i) { return (present & (1u << i)) ? values[i] : std::string(); };
    const std::vector<std::string> roots = NonEmptySegments(valueOf(2));

    const Call first = RunOnce();
    if (valueOf(0).empty() && valueOf(1).empty() && valueOf(2).empty()) {
        ZYL_FUZZ_CHECK(!first.answer && first.untouched);
        return 0;
    }
    ZYL_FUZZ_CHECK(!first.untouched);
    if (valueOf(2).empty()) {
        ZYL_FUZZ_CHECK(!first.answer && !first.list);
        return 0;
    }
    ZYL_FUZZ_CHECK(first.list != nullptr);
    const std::vector<std::string> result = Texts(*first.list);
    ZYL_FUZZ_CHECK(first.answer == !result.empty());
    if (roots.empty()) {
        ZYL_FUZZ_CHECK(result.empty());
        return 0;
    }

    // The install roots, unchanged and in their order.
    std::size_t next = 0;
    for (const std::string& directory : result) {
        if (next < roots.size() && directory == roots[next]) ++next;
    }
    ZYL_FUZZ_CHECK(next == roots.size());

    // Every directory comes from a source.
    std::set<std::string> named(roots.begin(), roots.end());
    const std::vector<std::string> builds =
        (present & 8u) ? NonEmptySegments(buildPath) : std::vector<std::string>();
    const std::vector<std::string> knowledgeEntries = NonEmptySegments(valueOf(1));
    const std::vector<std::string> graphicEntries = NonEmptySegments(valueOf(0));
    std::set<std::string> derived(builds.begin(), builds.end());
    for (const std::string& entry : knowledgeEntries)
        derived.insert(RootOf(entry, kKnowledgeMarker));
    for (const std::string& entry : graphicEntries) derived.insert(RootOf(entry, kGraphicMarker));
    for (const std::string& directory : derived) {
        named.insert(directory);
        named.insert(directory + kCustomSuffix);
    }
    for (const std::string& directory : result) ZYL_FUZZ_CHECK(named.count(directory) == 1);
    ZYL_FUZZ_CHECK(result.size() <= roots.size() + 2 * (builds.size() + knowledgeEntries.size() +
                                                        graphicEntries.size()));

    // Nothing of the first call is left to change the second.
    const Call second = RunOnce();
    ZYL_FUZZ_CHECK(second.answer == first.answer && second.list);
    ZYL_FUZZ_CHECK(Texts(*second.list) == result);

    // Outside a call the merges find no table.
    List extra;
    extra.Append(roots.front().c_str());
    ZYL_FUZZ_CHECK(!FillInputPathsList(&extra, 1) && !FillInputPathsList(&extra, 10));
    ZYL_FUZZ_CHECK(extra.Size() == 1 && Texts(*first.list) == result);
    ZYL_FUZZ_CHECK(TableIsEmpty());
    return 0;
}
