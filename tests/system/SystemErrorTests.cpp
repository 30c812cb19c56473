// A failure of the system as the system layer reports it: a code, one line of the system's own
// text, and the errno that stands for it, for every program of ours the same.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "ZYLSystemError.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace {

using ZYLSystem::AsErrno;
using ZYLSystem::ErrorFromErrno;
using ZYLSystem::ErrorFromSystem;

TEST(SystemError, NoCodeIsNoFailure) {
    EXPECT_FALSE(ErrorFromSystem(0));
    EXPECT_FALSE(ErrorFromErrno(0));
    EXPECT_FALSE(ZYLSystem::ErrorFromWindows(0));
    EXPECT_EQ(ErrorFromSystem(0).text, "");
    EXPECT_EQ(AsErrno(ErrorFromSystem(0)), 0);
}

// The system's text in one line, without the full stop and line break that Windows puts at its
// end; the system's code mapped to the errno that a POSIX call would set.
TEST(SystemError, TheSystemsTextIsOneLineAndItsErrnoIsThePosixOne) {
    struct Case {
        unsigned long code;
        int error;
    };
#if defined(_WIN32)
    const Case cases[] = {{ERROR_FILE_NOT_FOUND, ENOENT},  {ERROR_PATH_NOT_FOUND, ENOENT},
                          {ERROR_ACCESS_DENIED, EACCES},   {ERROR_ALREADY_EXISTS, EEXIST},
                          {ERROR_BAD_EXE_FORMAT, ENOEXEC}, {ERROR_INVALID_FUNCTION, EINVAL}};
#else
    const Case cases[] = {{ENOENT, ENOENT}, {EACCES, EACCES}, {ENOSPC, ENOSPC}};
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const ZYLSystem::SystemError error = ErrorFromSystem(c.code);
        EXPECT_TRUE(error);
        EXPECT_EQ(error.code, static_cast<int>(c.code));
        EXPECT_EQ(AsErrno(error), c.error);
        ASSERT_FALSE(error.text.empty());
        EXPECT_EQ(error.text.find_first_of("\r\n"), std::string::npos) << error.text;
        EXPECT_NE(error.text.back(), '.') << error.text;
        EXPECT_NE(error.text.back(), ' ') << error.text;
#if !defined(_WIN32)
        EXPECT_EQ(error.text, std::strerror(static_cast<int>(c.code)));
#endif
    }
}

// The same number is another failure in each space (12 is ENOMEM, and ERROR_INVALID_ACCESS): an
// error keeps its kind from where it was made, and its text and its errno follow the kind, on
// every system.
TEST(SystemError, EachKindIsTranslatedInItsOwnWords) {
    using ZYLSystem::ErrorKind;
    struct Case {
        const char* made;
        ZYLSystem::SystemError error;
        ErrorKind kind;
        int errnoValue;
        std::string text;  // empty: the system's own message, which differs by system and language
    };
    const std::string noMemory = std::strerror(ENOMEM);
#if defined(_WIN32)
    SetLastError(ERROR_ACCESS_DENIED);
    const ZYLSystem::SystemError last = ZYLSystem::LastSystemError();
    const Case cases[] = {
        {"errno", ErrorFromErrno(ENOMEM), ErrorKind::errnoValue, ENOMEM, noMemory},
        {"errno in words", ZYLSystem::ErrnoInWords(EFBIG, "too large"), ErrorKind::errnoValue,
         EFBIG, "too large"},
        {"Windows", ZYLSystem::ErrorFromWindows(ERROR_INVALID_ACCESS), ErrorKind::windowsCode,
         EINVAL, ""},
        {"Windows", ZYLSystem::ErrorFromWindows(ERROR_NOT_ENOUGH_MEMORY), ErrorKind::windowsCode,
         ENOMEM, ""},
        {"system", ErrorFromSystem(ERROR_INVALID_ACCESS), ErrorKind::windowsCode, EINVAL, ""},
        {"last", last, ErrorKind::windowsCode, EACCES, ""},
    };
#else
    errno = EACCES;
    const ZYLSystem::SystemError last = ZYLSystem::LastSystemError();
    const Case cases[] = {
        {"errno", ErrorFromErrno(ENOMEM), ErrorKind::errnoValue, ENOMEM, noMemory},
        {"errno in words", ZYLSystem::ErrnoInWords(EFBIG, "too large"), ErrorKind::errnoValue,
         EFBIG, "too large"},
        // No POSIX system has words for a Windows code, nor an errno that it stands for.
        {"Windows", ZYLSystem::ErrorFromWindows(12), ErrorKind::windowsCode, EINVAL,
         "Windows error 12"},
        {"system", ErrorFromSystem(ENOMEM), ErrorKind::errnoValue, ENOMEM, noMemory},
        {"last", last, ErrorKind::errnoValue, EACCES, std::strerror(EACCES)},
    };
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.made) + " " + std::to_string(c.error.code));
        EXPECT_TRUE(c.error);
        EXPECT_EQ(c.error.kind, c.kind);
        EXPECT_EQ(AsErrno(c.error), c.errnoValue);
        if (c.text.empty()) {
            // The system's message: one line of words, not the C runtime's of the same number.
            EXPECT_EQ(c.error.text,
                      ZYLSystem::ErrorText(c.kind, static_cast<unsigned long>(c.error.code)));
            EXPECT_NE(c.error.text, std::strerror(c.error.code));
            EXPECT_NE(c.error.text, "error " + std::to_string(c.error.code));
        } else {
            EXPECT_EQ(c.error.text, c.text);
        }
    }
}

// A message's inserts are filled with the file it is about, or left out with a blank beside them:
// no "%1" reaches a message.
TEST(SystemError, InsertsAreFilledWithTheSubjectOrLeftOut) {
    struct Case {
        const char* text;
        const char* subject;
        const char* filled;
    };
    const Case cases[] = {
        {"%1 is not a valid Win32 application", "a.dll", "a.dll is not a valid Win32 application"},
        {"%1 is not a valid Win32 application", "", "is not a valid Win32 application"},
        {"Bad EXE format for %1", "C:\\x\\a.dll", "Bad EXE format for C:\\x\\a.dll"},
        {"Bad EXE format for %1", "", "Bad EXE format for"},
        {"between %1 and %2!s! here", "f", "between f and f here"},
        {"between %1 and %12 here", "", "between and here"},
        {"100%% of %1", "", "100% of"},
        {"a subject with %1 in it", "50%1", "a subject with 50%1 in it"},
        {"%0, %n and a lone % stay", "x", "%0, %n and a lone % stay"},
        {"an open %1!s", "x", "an open x!s"},
        {"ends with %", "x", "ends with %"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ZYLSystem::FilledInserts(c.text, c.subject), c.filled);
    }
#if defined(_WIN32)
    // The system's own text of a file that is not a program names the file.
    const std::string named = ErrorFromSystem(ERROR_BAD_EXE_FORMAT, "fake.dll").text;
    EXPECT_NE(named.find("fake.dll"), std::string::npos) << named;
    EXPECT_EQ(named.find('%'), std::string::npos) << named;
    EXPECT_EQ(ErrorFromSystem(ERROR_BAD_EXE_FORMAT).text.find('%'), std::string::npos);
#endif
}

#if defined(_WIN32)
// A code the system has no text for is named by its number.
TEST(SystemError, ACodeWithoutTextIsNamedByItsNumber) {
    EXPECT_EQ(ErrorFromSystem(0x2000FFFFu).text, "error 536936447");
}
#endif

}  // namespace
