// The one command-line rule: quoting a program's name and its arguments, and the split that a
// started program's C runtime makes. Natively the split is our emulation; under Wine the same
// lines also go to the system's own parsers, CommandLineToArgvW and the C runtime of a started
// program (the recording generator, which writes the argv its runtime gave it).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ZYLTestSupport.h"
#include "ZYLWindowsCommandLine.h"

#if defined(_WIN32)
#include <windows.h>

#include <shellapi.h>

#include "ZYLUtfText.h"
#include "ZYLWindowsProcess.h"
#endif

namespace {

using Elements = std::vector<std::string>;
using ZYLWindowsCommandLine::CommandLine;
using ZYLWindowsCommandLine::QuoteArgument;
using ZYLWindowsCommandLine::QuoteArgumentIfNeeded;
using ZYLWindowsCommandLine::QuoteProgram;
using ZYLWindowsCommandLine::Split;

#if defined(_WIN32)
Elements SystemSplit(const std::string& line) {
    int count = 0;
    LPWSTR* parts = CommandLineToArgvW(ZYLSystem::WideFromUtf8(line).c_str(), &count);
    Elements elements;
    for (int i = 0; parts && i < count; ++i) elements.push_back(ZYLSystem::Utf8FromWide(parts[i]));
    LocalFree(parts);
    return elements;
}

// The argv that a started program's C runtime makes of line, or a note of why there is none.
Elements RuntimeSplit(const std::string& line) {
    ZYLTest::TempDir temp;
    const std::filesystem::path record = temp.Path() / "argv.bin";
    ZYLTest::ScopedEnv recordTo("ZYL_RECORD_FILE", ZYLTest::Utf8(record));
    ZYLTest::ScopedEnv noIndex("ZYL_RECORD_NO_INDEX", "1");
    std::wstring commandLine = ZYLSystem::WideFromUtf8(line);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!ZYLSystem::CreateProcessLaidOut(ZYLTest::RecordingGenerator().c_str(), commandLine.data(),
                                         FALSE, 0, &startup, &process)) {
        return {"(not started)"};
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return ZYLTest::ReadRecordedArguments(record);
}
#endif

// Each row: a program and its arguments, the line they are written as, and the elements every
// parser gives back (they are the row's own elements).
TEST(WindowsCommandLine, QuotedLinesSplitBackWholeByEveryParser) {
    struct Case {
        std::string program;
        Elements arguments;
        std::string line;
    };
    const Case cases[] = {
        {R"(C:\bin\gen)", {"plain", R"(C:\dir\file)"}, R"(C:\bin\gen plain C:\dir\file)"},
        {R"(C:\Program Files\gen)", {"two words"}, R"("C:\Program Files\gen" "two words")"},
        {"C:\\Pro\tgram\\gen", {"tab\there"}, "\"C:\\Pro\tgram\\gen\" \"tab\there\""},
        // The name has no escapes: a backslash before its closing quote stays one backslash.
        {R"(C:\a b\\gen)", {""}, R"("C:\a b\\gen" "")"},
        {"gen", {"", "", "x"}, R"(gen "" "" x)"},
        {"gen", {R"(say "hi")", R"(")"}, R"(gen "say \"hi\"" "\"")"},
        // Backslashes double only before a quote, the closing one included.
        {"gen", {R"(C:\Program Files\)", R"(C:\dir\)"}, R"(gen "C:\Program Files\\" C:\dir\)"},
        {"gen", {R"(a\\"b)", R"(a\"b c)"}, R"(gen "a\\\\\"b" "a\\\"b c")"},
        {"gen", {R"(\\server\share\a b)"}, R"(gen "\\server\share\a b")"},
        {"d\xC3\xA9 j\xC3\xA0\\gen",
         {"K\xC3\xB6ln Stra\xC3\x9F"
          "e",
          "\xE5\x90\x8D"},
         "\"d\xC3\xA9 j\xC3\xA0\\gen\" \"K\xC3\xB6ln Stra\xC3\x9F"
         "e\" \xE5\x90\x8D"},
        {"gen", {"a;b", "$(x)", "'c d'", "%PATH%"}, R"(gen a;b $(x) "'c d'" %PATH%)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(CommandLine(c.program, c.arguments), c.line);
        Elements elements = {c.program};
        elements.insert(elements.end(), c.arguments.begin(), c.arguments.end());
        EXPECT_EQ(Split(c.line), elements);
#if defined(_WIN32)
        EXPECT_EQ(SystemSplit(c.line), elements);
        EXPECT_EQ(RuntimeSplit(c.line), elements);
#endif
    }
}

// The program's name is read by its own rule: quotes only group, backslashes are plain. The
// system agrees with each row (CommandLineToArgvW; Wine's C runtime reads the name by the
// argument rules, so the started program is not asked).
TEST(WindowsCommandLine, TheProgramsNameHasARuleOfItsOwn) {
    const struct {
        const char* line;
        Elements expected;
    } cases[] = {
        {R"("C:\a b\" x y)", {R"(C:\a b\)", "x", "y"}},
        {R"("C:\a b\\" x)", {R"(C:\a b\\)", "x"}},
        {R"(C:\a\b\\c x)", {R"(C:\a\b\\c)", "x"}},
        {"gen\tx", {"gen", "x"}},
        {R"("" x)", {"", "x"}},
        {"  gen x", {"", "gen", "x"}},  // a leading blank ends an empty name
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(Split(c.line), c.expected);
#if defined(_WIN32)
        // CommandLineToArgvW answers an empty line with the test's own path.
        if (*c.line != '\0') {
            EXPECT_EQ(SystemSplit(c.line), c.expected);
        }
#endif
    }
}

// The arguments' rules, after a plain name. Where the system's parsers disagree with each other
// (two quotes in a row inside quotes), the emulation follows the C runtime that the started
// program splits with.
TEST(WindowsCommandLine, ArgumentsFollowTheRuntimeRules) {
    const struct {
        const char* line;
        Elements expected;
        bool systemAgrees;  // CommandLineToArgvW gives the same
    } cases[] = {
        {"p a b", {"p", "a", "b"}, true},
        {"p \t a\t\tb  ", {"p", "a", "b"}, true},
        {R"(p a"b c"d)", {"p", "ab cd"}, true},
        {R"(p a\b\\c a\\\\ a\)", {"p", R"(a\b\\c)", R"(a\\\\)", R"(a\)"}, true},
        {R"(p a\\"b c")", {"p", R"(a\b c)"}, true},      // 2n backslashes: the quote toggles
        {R"(p a\\\"b c)", {"p", R"(a\"b)", "c"}, true},  // 2n+1: a literal quote
        {R"(p "C:\out dir\" next)", {"p", R"(C:\out dir" next)"}, true},
        {R"(p a "" b "")", {"p", "a", "", "b", ""}, true},
        {R"(p ""a)", {"p", "a"}, true},
        {R"(p "unterminated arg)", {"p", "unterminated arg"}, true},
        {R"(p "a""b c" d)", {"p", R"(a"b c)", "d"}, false},
        {R"(p """")", {"p", R"(")"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(Split(c.line), c.expected);
#if defined(_WIN32)
        if (c.systemAgrees) {
            EXPECT_EQ(SystemSplit(c.line), c.expected);
        }
        EXPECT_EQ(RuntimeSplit(c.line), c.expected);
#endif
    }
}

TEST(WindowsCommandLine, QuotingOfOneElement) {
    EXPECT_EQ(QuoteArgument(R"(C:\Out\idx)"), R"("C:\Out\idx")");  // always quoted
    EXPECT_EQ(QuoteArgument(R"(C:\a b\\)"), R"("C:\a b\\\\")");
    EXPECT_EQ(QuoteArgumentIfNeeded(R"(C:\Out\idx)"), R"(C:\Out\idx)");
    EXPECT_EQ(QuoteArgumentIfNeeded(""), R"("")");
    EXPECT_EQ(QuoteProgram(""), R"("")");
    EXPECT_EQ(QuoteProgram(R"(C:\a b\)"), R"("C:\a b\")");
    // No Windows file name holds a quote, and no line could give one back: left as it is.
    EXPECT_EQ(QuoteProgram(R"("C:\a b\gen")"), R"("C:\a b\gen")");
}

// Every text of up to four characters from the troublesome ones survives as an argument, always
// quoted and quoted when needed, beside neighbours; as a program's name unless it holds a quote.
TEST(WindowsCommandLine, EveryShortTextSplitsBackWhole) {
    const std::string alphabet = "a \t\"\\";
    std::vector<std::string> texts = {""};
    for (std::size_t begin = 0, length = 1; length <= 4; ++length) {
        const std::size_t end = texts.size();
        for (std::size_t i = begin; i < end; ++i) {
            for (char c : alphabet) texts.push_back(texts[i] + c);
        }
        begin = end;
    }
    ASSERT_EQ(texts.size(), 781u);
    for (const std::string& text : texts) {
        SCOPED_TRACE("[" + text + "]");
        const std::string line = "p " + QuoteArgument(text) + " " + QuoteArgumentIfNeeded(text) +
                                 " " + QuoteArgumentIfNeeded("C:\\d\\");
        EXPECT_EQ(Split(line), (Elements{"p", text, text, "C:\\d\\"}));
        if (text.find('"') != std::string::npos) continue;
        EXPECT_EQ(Split(QuoteProgram(text) + " x"), (Elements{text, "x"}));
    }
}

}  // namespace
