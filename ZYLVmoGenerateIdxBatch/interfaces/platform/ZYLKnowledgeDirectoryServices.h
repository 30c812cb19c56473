// The knowledge module's directory services.
#pragma once

#include "ZYLListValZYLUnicodeString.h"
#include "ZYLPlatformExport.h"
#include "ZYLUnicodeString.h"

class ZYLPLATFORM_API ZYLKnowledgeDirectoryServices {
  public:
    // Appends the knowledge paths to ioList (the first is the default output directory).
    // 0 on success.
    static int GetListOfKnowledgePathes(ZYLListValZYLUnicodeString& ioList, int iKind, int iFlags);
    // oText receives the ";"-separated KnowledgeBuildPath setting; negative when there is none.
    static int GetContentOfZYLKnowledgeBuildPathSetting(ZYLUnicodeString& oText, int iFlags);
};
