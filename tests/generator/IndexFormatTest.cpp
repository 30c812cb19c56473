// The index's text: header, sections, lines, escapes, order.
#include <gtest/gtest.h>

#include <algorithm>

#include "GeneratorFixture.h"

namespace ZYLGeneratorTest {
namespace {

// Gives each test its own temporary directory, in which the test builds its trees and Generate
// places the index. The tests compare the whole text, so a missing, extra or misplaced line fails
// them.
class IndexFormatTest : public ::testing::Test {
  protected:
    // Runs the generator on directories and answers the index it wrote.
    std::string Generate(const std::vector<std::string>& directories) {
        // The output lies beside the trees the tests build, not inside them, so the index cannot
        // turn up in its own listing.
        std::vector<std::string> args{Arg(m_temp.Path() / "out")};
        args.insert(args.end(), directories.begin(), directories.end());
        GeneratorRun run = RunGenerator(args);
        EXPECT_EQ(run.status, 0) << run.errorOutput;
        // A warning fails the test too, even when the exit status is 0.
        EXPECT_EQ(run.errorOutput, "");
        return ZYLTest::ReadFile(IndexFile(m_temp.Path() / "out"));
    }

    ZYLTest::TempDir m_temp;
};

TEST_F(IndexFormatTest, SmallTreeByteForByte) {
    fs::path root = m_temp.Path() / "tree";
    Touch(root / "b.txt", "some content");
    Touch(root / "a.txt");
    Touch(root / ".hidden");
    Touch(root / "sub" / "c.txt");
    Touch(root / "sub" / "deeper" / "d.txt");
    // Well-formed UTF-8 is written as it is. The name sorts last because its first byte, 0xC3, is
    // above every ASCII letter. The "t" is no hex digit, so it ends the \xA9 escape in this
    // literal.
    Touch(root / ZYLTest::FromUtf8("\xC3\xA9t\xC3\xA9.txt"));
    // Neither this directory nor "sub/empty too" gets a line or adds to the counts: the end line
    // has one directory argument and six files.
    fs::create_directories(root / "empty");
    fs::create_directories(root / "sub" / "empty too");

    EXPECT_EQ(Generate({Arg(root)}), ZYLTest::kIndexHeaderLine + DirectoryLine(Arg(root)) +
                                         "file .hidden\n"
                                         "file a.txt\n"
                                         "file b.txt\n"
                                         "file sub/c.txt\n"
                                         "file sub/deeper/d.txt\n"
                                         "file \xC3\xA9t\xC3\xA9.txt\n"
                                         "end 1 6\n");
}

TEST_F(IndexFormatTest, EmptyDirectoryHasASectionWithoutFiles) {
    fs::path root = m_temp.Path() / "empty";
    // Nested directories without a regular file leave no trace, so the section goes straight to
    // "end 1 0".
    fs::create_directories(root / "only" / "directories");
    EXPECT_EQ(Generate({Arg(root)}),
              ZYLTest::kIndexHeaderLine + DirectoryLine(Arg(root)) + "end 1 0\n");
}

// Bytewise order of whole paths: " " < "-" < "." < "/" < "0" < "B" < "a", so a directory's files
// can come between the files of its neighbours.
TEST_F(IndexFormatTest, PathsAreInBytewiseOrderAcrossNesting) {
    fs::path root = m_temp.Path() / "tree";
    // Created in an order unlike the expected one, so a listing in creation order would fail.
    for (const char* path :
         {"b2", "ab", "a0", "a/b", "a/a/z", "a.txt", "a-b", "a b", "B1", "a/a.txt", "a/a/y/x"}) {
        Touch(root / ZYLTest::FromUtf8(path));
    }
    // Sorting each directory by bare names and then descending would give another order: "a" sorts
    // before "a-b", but the paths below it start with "a/", which comes after "a-b" and "a.txt"
    // and before "a0".
    EXPECT_EQ(Generate({Arg(root)}), ZYLTest::kIndexHeaderLine + DirectoryLine(Arg(root)) +
                                         "file B1\n"
                                         "file a b\n"
                                         "file a-b\n"
                                         "file a.txt\n"
                                         "file a/a.txt\n"
                                         "file a/a/y/x\n"
                                         "file a/a/z\n"
                                         "file a/b\n"
                                         "file a0\n"
                                         "file ab\n"
                                         "file b2\n"
                                         "end 1 11\n");
}

// Names that agree in their first eight bytes or more are ordered by what follows: the end of a
// file's name first, then "-" and "." before a directory's "/", then "0" and letters.
TEST_F(IndexFormatTest, NamesWithALongCommonStartAreInBytewiseOrder) {
    const fs::path files = m_temp.Path() / "files";
    const fs::path mixed = m_temp.Path() / "mixed";
    // All six share "samepref" as their first eight bytes, so comparing only those could not order
    // them.
    for (const char* name : {"sameprefixB", "sameprefix0", "sameprefix.b", "sameprefix",
                             "sameprefixA", "sameprefix-b"}) {
        Touch(files / name);
    }
    // sameprefix and eightchr (its "/" past the first eight bytes) are directories here.
    for (const char* path : {"sameprefix0", "eightchr0", "sameprefix/x", "sameprefix.b",
                             "eightchr/x", "sameprefix-b", "eightchr-"}) {
        Touch(mixed / path);
    }
    // The plain file "sameprefix" comes first in its section, being a prefix of the others, while
    // as a directory it yields "sameprefix/x", which falls between "sameprefix.b" and
    // "sameprefix0". The end line adds both sections: 6 + 7 = 13 files.
    EXPECT_EQ(Generate({Arg(files), Arg(mixed)}),
              ZYLTest::kIndexHeaderLine + DirectoryLine(Arg(files)) +
                  "file sameprefix\nfile sameprefix-b\nfile sameprefix.b\nfile sameprefix0\n"
                  "file sameprefixA\nfile sameprefixB\n" +
                  DirectoryLine(Arg(mixed)) +
                  "file eightchr-\nfile eightchr/x\nfile eightchr0\nfile sameprefix-b\n"
                  "file sameprefix.b\nfile sameprefix/x\nfile sameprefix0\nend 2 13\n");
}

TEST_F(IndexFormatTest, DirectoriesInArgumentOrderAsGiven) {
    fs::path zulu = m_temp.Path() / "zulu";
    fs::path alpha = m_temp.Path() / "alpha";
    fs::path empty = m_temp.Path() / "empty";
    Touch(zulu / "z1");
    Touch(alpha / "a1");
    Touch(alpha / "a2");
    fs::create_directories(empty);
    // The separator at the end must survive in the directory line but add nothing to the file
    // lines. On Windows it is a backslash, which DirectoryLine doubles.
    std::string alphaWithSeparator =
        Arg(alpha) + (fs::path::preferred_separator == '/' ? "/" : "\\");

    // Arguments are neither sorted nor merged: zulu stays ahead of alpha and gets a second section
    // when given again. Its file counts twice, so the files are 1 + 2 + 0 + 1 = 4 in four
    // sections.
    EXPECT_EQ(Generate({Arg(zulu), alphaWithSeparator, Arg(empty), Arg(zulu)}),
              ZYLTest::kIndexHeaderLine + DirectoryLine(Arg(zulu)) + "file z1\n" +
                  DirectoryLine(alphaWithSeparator) + "file a1\nfile a2\n" +
                  DirectoryLine(Arg(empty)) + DirectoryLine(Arg(zulu)) + "file z1\n" + "end 4 4\n");
}

#if !defined(_WIN32)
// Names that hold what would break a line or a reader; every path stays one line and reads
// back byte for byte. Order is that of the names' own bytes, not of their escapes.
TEST_F(IndexFormatTest, NamesAreEscapedToStayOnOneLine) {
    // name holds the raw bytes used on disk, written the text expected after "file ".
    struct Case {
        std::string name;
        std::string written;
    };
    // Control bytes, DEL and each byte of malformed UTF-8 become \xHH. So do the bytes of
    // well-formed U+0080 to U+009F, U+2028 and U+2029, whose neighbours here stay raw. A backslash
    // is doubled, which keeps a name that really contains \x41 from reading back as "A". The "/"
    // between names is never escaped.
    const std::vector<Case> cases = {
        {"new\nline", "new\\x0Aline"},
        {"carriage\rreturn", "carriage\\x0Dreturn"},
        {"tab\there", "tab\\x09here"},
        {"bell\x07", "bell\\x07"},
        // The edges of the escaped ranges; 0x00 cannot stand in a name.
        {"first-control\x01", "first-control\\x01"},
        {"last-control\x1F", "last-control\\x1F"},
        {"tilde~", "tilde~"},
        {"delete\x7F", "delete\\x7F"},
        {"back\\slash", "back\\\\slash"},
        {"looks-escaped\\x41", "looks-escaped\\\\x41"},
        {"trailing space ", "trailing space "},
        {"latin1-\xE9", "latin1-\\xE9"},
        {"overlong-\xC0\xAF", "overlong-\\xC0\\xAF"},
        {"surrogate-\xED\xA0\x80", "surrogate-\\xED\\xA0\\x80"},
        {"cut-\xE2\x82", "cut-\\xE2\\x82"},
        {"next-line-\xC2\x85", "next-line-\\xC2\\x85"},
        {"c1-first-\xC2\x80", "c1-first-\\xC2\\x80"},
        {"c1-last-\xC2\x9F", "c1-last-\\xC2\\x9F"},
        {"before-line-separator-\xE2\x80\xA7", "before-line-separator-\xE2\x80\xA7"},
        {"line-separator-\xE2\x80\xA8", "line-separator-\\xE2\\x80\\xA8"},
        {"paragraph-separator-\xE2\x80\xA9", "paragraph-separator-\\xE2\\x80\\xA9"},
        {"after-paragraph-separator-\xE2\x80\xAA", "after-paragraph-separator-\xE2\x80\xAA"},
        {"euro-\xE2\x82\xAC", "euro-\xE2\x82\xAC"},
        {"no-break-\xC2\xA0", "no-break-\xC2\xA0"},
        {"emoji-\xF0\x9F\x98\x80", "emoji-\xF0\x9F\x98\x80"},
        {"dir\nname/inner", "dir\\x0Aname/inner"},
    };
    fs::path root = m_temp.Path() / "tree";
    // The pointers refer into cases, which must not change or go away while ordered is in use.
    std::vector<const Case*> ordered;
    for (const Case& c : cases) {
        Touch(root / c.name);
        ordered.push_back(&c);
    }
    // std::string compares char as unsigned bytes, so 0xC2 and above sort after ASCII even where
    // char is signed.
    std::sort(ordered.begin(), ordered.end(),
              [](const Case* left, const Case* right) { return left->name < right->name; });
    std::string expected = ZYLTest::kIndexHeaderLine + DirectoryLine(Arg(root));
    for (const Case* c : ordered) expected += "file " + c->written + "\n";
    // Needs distinct names in cases: a repeated one would be a single file on disk but count twice
    // here.
    expected += "end 1 " + std::to_string(cases.size()) + "\n";

    std::string index = Generate({Arg(root)});
    EXPECT_EQ(index, expected);
    ParsedIndex parsed = ParseIndex(index);
    // Fatal, because the next check takes directories[0], which an invalid result does not have.
    ASSERT_TRUE(parsed.valid) << parsed.problem;
    // Compares the decoded names with those on disk, so a mistake shared by the generator and the
    // written column would still show.
    EXPECT_EQ(parsed.directories[0].second, RegularFilesOnDisk(root));
}

TEST_F(IndexFormatTest, DirectoryArgumentIsEscapedToo) {
    fs::path root = m_temp.Path() / "odd\nname";
    Touch(root / "f");
    // With a backslash at the end, a separator for the generator, written as given.
    std::string index = Generate({Arg(root) + "\\"});
    // Spelled out by hand, since DirectoryLine would leave the line feed raw and split the line.
    // The temporary directory's own path goes in unescaped, so it must hold nothing that needs an
    // escape.
    std::string given = Arg(m_temp.Path()) + "/odd\\x0Aname\\\\";
    EXPECT_EQ(index, ZYLTest::kIndexHeaderLine + "directory " + given + "\nfile f\nend 1 1\n");
}
#endif

}  // namespace
}  // namespace ZYLGeneratorTest
