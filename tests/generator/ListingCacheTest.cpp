// The listing cache: a run that lists unchanged directories from the cache writes the index that a
// full walk writes, whatever happened to the tree or to the cache file in between.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <iterator>
#include <random>
#include <thread>

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "GeneratorFixture.h"
#include "ListingCacheChecksum.h"

namespace ZYLGeneratorTest {
namespace {

// A file's or directory's last write time, taken now, to be put back later.
class WriteStamp {
  public:
    explicit WriteStamp(const fs::path& path) {
#if defined(_WIN32)
        HANDLE handle = Open(path);
        EXPECT_TRUE(GetFileTime(handle, nullptr, nullptr, &m_time));
        CloseHandle(handle);
#else
        m_time = fs::last_write_time(path);
#endif
    }
    void PutOn(const fs::path& path) const {
#if defined(_WIN32)
        // The C++ library cannot open a directory for this under Wine; backup semantics can.
        HANDLE handle = Open(path);
        EXPECT_TRUE(SetFileTime(handle, nullptr, nullptr, &m_time));
        CloseHandle(handle);
#else
        fs::last_write_time(path, m_time);
#endif
    }

  private:
#if defined(_WIN32)
    static HANDLE Open(const fs::path& path) {
        HANDLE handle = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES | FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        EXPECT_NE(handle, INVALID_HANDLE_VALUE) << path;
        return handle;
    }
    FILETIME m_time{};
#else
    fs::file_time_type m_time;
#endif
};

class ListingCacheTest : public ::testing::Test {
  protected:
    fs::path Root() const { return m_temp.Path() / "tree"; }
    fs::path CacheDirectory() const { return m_cacheDirectory; }

    // The one cache file of the test's index.
    fs::path CacheFile() const {
        for (const fs::directory_entry& entry : fs::directory_iterator(CacheDirectory())) {
            if (entry.path().extension() == ".ZYLListingCache") return entry.path();
        }
        return {};
    }

    // The index of a run with the cache, and how many directories it did not read.
    std::string CachedIndex(size_t& reused, const std::vector<fs::path>& roots = {}) {
        ZYLTest::ScopedEnv cache("ZYL_GENERATOR_LISTING_CACHE", Arg(CacheDirectory()));
        ZYLTest::ScopedEnv report("ZYL_GENERATOR_REPORT_CACHE", "1");
        GeneratorRun run = RunGenerator(Args(m_temp.Path() / "cached", roots));
        EXPECT_EQ(run.status, 0) << run.errorOutput;
        m_errorOutput = run.errorOutput;
        const std::string said = "ZYLVmoGenerateIdx: listed from cache: ";
        size_t at = run.errorOutput.find(said);
        EXPECT_NE(at, std::string::npos) << run.errorOutput;
        reused = at == std::string::npos ? 0 : std::stoul(run.errorOutput.substr(at + said.size()));
        return ZYLTest::ReadFile(IndexFile(m_temp.Path() / "cached"));
    }

    std::string FullIndex(const std::vector<fs::path>& roots = {}) {
        ZYLTest::ScopedEnv cache("ZYL_GENERATOR_LISTING_CACHE", std::nullopt);
        GeneratorRun run = RunGenerator(Args(m_temp.Path() / "full", roots));
        EXPECT_EQ(run.status, 0) << run.errorOutput;
        EXPECT_EQ(run.errorOutput, "");
        return ZYLTest::ReadFile(IndexFile(m_temp.Path() / "full"));
    }

    // The cached run's index against a full walk's, byte for byte; answers what it reused.
    size_t ExpectSameAsFullWalk(const std::string& what, const std::vector<fs::path>& roots = {}) {
        size_t reused = 0;
        std::string cached = CachedIndex(reused, roots);
        EXPECT_EQ(cached, FullIndex(roots)) << what;
        return reused;
    }

    // The cache file as given, its checksum made right, as someone who could write it would.
    void WriteWithChecksum(std::string content) const {
        const size_t checksum = content.find('\n') + 1;
        const std::uint64_t sum =
            ZYLGenerator::ListingCacheChecksum(std::string_view(content).substr(checksum + 8));
        for (int i = 0; i < 8; ++i) {
            content[checksum + i] = static_cast<char>((sum >> (8 * i)) & 0xff);
        }
        ZYLTest::WriteFile(CacheFile(), content);
    }

    // Where the root's record (key "0:") begins its four stamps of eight bytes, which its number
    // of entries follows; npos when the cache has no such record.
    static size_t RootStampsAt(const std::string& cache) {
        const std::string key(
            "\x02"
            "0:",
            3);
        const size_t at = cache.find(key);
        return at == std::string::npos ? at : at + key.size();
    }

    // A root of three entries, bxc, p/ and qq/, recorded by a first run; answers the cache file
    // it wrote, and where the root's stamps begin there (npos when it has no root record).
    std::string RecordedThreeEntryRoot(size_t& rootStamps) {
        for (const char* file : {"qq/one", "p/two", "bxc"}) Touch(Root() / file);
        ExpectSameAsFullWalk("first run");
        std::string cache = ZYLTest::ReadFile(CacheFile());
        rootStamps = RootStampsAt(cache);
        return cache;
    }

    void MakeSmallTree() {
        for (const char* file : {"a/one", "a/b/two", "a/b/c/three", "d/four", "five"}) {
            Touch(Root() / file);
        }
    }

    ZYLTest::TempDir m_temp;
    fs::path m_cacheDirectory = m_temp.Path() / "cache";  // as the setting names it
    std::string m_errorOutput;                            // of the last cached run

  private:
    std::vector<std::string> Args(const fs::path& output, std::vector<fs::path> roots) const {
        if (roots.empty()) roots.push_back(Root());
        std::vector<std::string> args{Arg(output)};
        for (const fs::path& root : roots) args.push_back(Arg(root));
        return args;
    }
};

// Stamps this close to the clock are unknown; the default window of some seconds keeps every
// directory of a tree made just now out of the cache. A run after a change reuses the rest.
TEST_F(ListingCacheTest, ReusesUnchangedDirectoriesOnlyOutsideTheUnknownWindow) {
    MakeSmallTree();
    EXPECT_EQ(ExpectSameAsFullWalk("first run"), 0u);
    EXPECT_EQ(ExpectSameAsFullWalk("changed just now"), 0u);

    ZYLTest::ScopedEnv window("ZYL_GENERATOR_CACHE_WINDOW_MS", "0");
    ExpectSameAsFullWalk("recorded");
    EXPECT_EQ(ExpectSameAsFullWalk("unchanged"), 5u);  // tree, a, a/b, a/b/c, d
    Touch(Root() / "a" / "b" / "new");
    EXPECT_EQ(ExpectSameAsFullWalk("a file added"), 4u);
    // The run that read a/b again kept the records of the other four.
    EXPECT_EQ(ExpectSameAsFullWalk("unchanged since"), 5u);
}

// Whatever is wrong with the cache, the run walks everything and writes the right index.
TEST_F(ListingCacheTest, AnUnusableCacheMeansAFullWalk) {
    ZYLTest::ScopedEnv window("ZYL_GENERATOR_CACHE_WINDOW_MS", "0");
    MakeSmallTree();
    fs::path other = m_temp.Path() / "other";
    Touch(other / "x");
    ExpectSameAsFullWalk("first run");
    const fs::path cacheFile = CacheFile();
    ASSERT_FALSE(cacheFile.empty());
    const std::string good = ZYLTest::ReadFile(cacheFile);
    // Each case spoils the cache, changes the tree behind its back, and expects a full walk.
    struct Case {
        const char* what;
        void (*spoil)(const fs::path& file, const std::string& whole);
    };
    const Case cases[] = {
        {"a byte flipped",
         [](const fs::path& file, const std::string& whole) {
             std::string bad = whole;
             bad[bad.size() / 2] ^= 0x20;
             ZYLTest::WriteFile(file, bad);
         }},
        {"cut short",
         [](const fs::path& file, const std::string& whole) {
             ZYLTest::WriteFile(file, whole.substr(0, whole.size() - 3));
         }},
        {"empty", [](const fs::path& file, const std::string&) { ZYLTest::WriteFile(file, ""); }},
        {"a directory in its place",
         [](const fs::path& file, const std::string&) {
             fs::remove(file);
             fs::create_directory(file);
         }},
    };
    for (const Case& spoiled : cases) {
        SCOPED_TRACE(spoiled.what);
        ExpectSameAsFullWalk("recorded");
        spoiled.spoil(cacheFile, good);
        // A change that only a read shows: same directory stamps would hide nothing here, but a
        // reused stale listing of the root would.
        Touch(Root() / "d" / "added");
        EXPECT_EQ(ExpectSameAsFullWalk(spoiled.what), 0u);
        fs::remove(Root() / "d" / "added");
        fs::remove_all(cacheFile);
    }
    // Other directories, or the same in another order, start anew.
    ExpectSameAsFullWalk("two roots", {Root(), other});
    EXPECT_GT(ExpectSameAsFullWalk("two roots again", {Root(), other}), 0u);
    EXPECT_EQ(ExpectSameAsFullWalk("the other order", {other, Root()}), 0u);
}

// A cache that cannot be written costs the next run a full walk, never the index.
TEST_F(ListingCacheTest, ACacheThatCannotBeWrittenIsAWarningOnly) {
    MakeSmallTree();
    Touch(m_temp.Path() / "plain");
    ZYLTest::ScopedEnv cache("ZYL_GENERATOR_LISTING_CACHE", Arg(m_temp.Path() / "plain" / "cache"));
    GeneratorRun run = RunGenerator({Arg(m_temp.Path() / "cached"), Arg(Root())});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.errorOutput.rfind("ZYLVmoGenerateIdx: warning: cannot write listing cache \"", 0),
              0u)
        << run.errorOutput;
    EXPECT_EQ(ZYLTest::ReadFile(IndexFile(m_temp.Path() / "cached")), FullIndex());
}

#if !defined(_WIN32)
TEST_F(ListingCacheTest, NeitherReadsNorWritesThroughAPlantedLink) {
    ZYLTest::ScopedEnv window("ZYL_GENERATOR_CACHE_WINDOW_MS", "0");
    MakeSmallTree();
    ExpectSameAsFullWalk("first run");
    const fs::path cacheFile = CacheFile();
    fs::path elsewhere = m_temp.Path() / "elsewhere";
    fs::rename(cacheFile, elsewhere);
    fs::create_symlink(elsewhere, cacheFile);
    Touch(Root() / "a" / "added");
    EXPECT_EQ(ExpectSameAsFullWalk("a link to the cache"), 0u);
    EXPECT_FALSE(fs::is_symlink(cacheFile)) << "the link was replaced, not written through";
    EXPECT_NE(ZYLTest::ReadFile(cacheFile), ZYLTest::ReadFile(elsewhere));

    // A FIFO in its place does not hold the run.
    fs::remove(cacheFile);
    ASSERT_EQ(mkfifo(cacheFile.c_str(), 0600), 0);
    EXPECT_EQ(ExpectSameAsFullWalk("a FIFO"), 0u);
}
#endif

#if !defined(_WIN32)
// Made under umask 000, the cache directory is 0700 and its file 0600. A cache file or directory
// that another user could have written, or that belongs to another user, is not read: one warning,
// a full walk; a file is replaced by one of the user's own, a directory is not written into.
TEST_F(ListingCacheTest, ACacheSomeoneElseCouldHaveWrittenIsNotTrusted) {
    ZYLTest::ScopedEnv window("ZYL_GENERATOR_CACHE_WINDOW_MS", "0");
    MakeSmallTree();
    {
        struct ScopedUmask {
            const mode_t previous = umask(0);
            ~ScopedUmask() { umask(previous); }
        } everythingForEveryone;
        ExpectSameAsFullWalk("first run, under umask 000");
    }
    struct stat status {};
    ASSERT_EQ(stat(CacheDirectory().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0700u);
    ASSERT_EQ(stat(CacheFile().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0600u);

    struct Case {
        const char* what;
        bool ofTheDirectory;
        void (*spoil)(const fs::path& spoilt);
        const char* cause;
    };
    std::vector<Case> cases{
        {"the directory writable by its group", true,
         [](const fs::path& spoilt) {
             fs::permissions(spoilt, fs::perms::owner_all | fs::perms::group_all);
         },
         "group or others can write to it"},
        {"the directory writable by anyone, sticky as /tmp", true,
         [](const fs::path& spoilt) {
             fs::permissions(spoilt, fs::perms::all | fs::perms::sticky_bit);
         },
         "group or others can write to it"},
        {"the file writable by others", false,
         [](const fs::path& spoilt) {
             fs::permissions(spoilt, fs::perms::others_write, fs::perm_options::add);
         },
         "group or others can write to it"},
    };
    if (geteuid() == 0) {
        cases.push_back(
            {"the directory given to another user", true,
             [](const fs::path& spoilt) { ASSERT_EQ(chown(spoilt.c_str(), 65534, 65534), 0); },
             "it belongs to another user"});
        cases.push_back(
            {"the file given to another user", false,
             [](const fs::path& spoilt) { ASSERT_EQ(chown(spoilt.c_str(), 65534, 65534), 0); },
             "it belongs to another user"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(CacheDirectory());
        ExpectSameAsFullWalk("recorded");
        const fs::path file = CacheFile();
        ASSERT_EQ(stat(file.c_str(), &status), 0);
        const ino_t recorded = status.st_ino;
        const fs::path spoilt = c.ofTheDirectory ? CacheDirectory() : file;
        c.spoil(spoilt);
        EXPECT_EQ(ExpectSameAsFullWalk(c.what), 0u);
        const std::string named = Arg(spoilt) + (c.ofTheDirectory ? "/" : "");
        EXPECT_EQ(m_errorOutput, "ZYLVmoGenerateIdx: warning: listing cache not trusted \"" +
                                     named + "\": " + c.cause +
                                     "\nZYLVmoGenerateIdx: listed from cache: 0\n");
        // A directory someone else could have written gets nothing; a file there is replaced.
        ASSERT_EQ(stat(file.c_str(), &status), 0);
        EXPECT_EQ(status.st_ino == recorded, c.ofTheDirectory);
        if (c.ofTheDirectory) continue;
        EXPECT_GT(ExpectSameAsFullWalk("replaced"), 0u);
        EXPECT_EQ(ZYLTest::Count(m_errorOutput, "warning"), 0u) << m_errorOutput;
    }
}
#endif

#if !defined(_WIN32)
// The setting names, in a directory that anyone may write to (sticky, as /tmp), a link that another
// user made (as root; otherwise the user's own) to a private directory of the user running the
// generator: the link is not followed, neither to read nor to write, whether or not a cache lies
// behind it. One warning, a full walk, and nothing is written there.
TEST_F(ListingCacheTest, ACacheDirectoryThatIsALinkIsNotTrusted) {
    ZYLTest::ScopedEnv window("ZYL_GENERATOR_CACHE_WINDOW_MS", "0");
    MakeSmallTree();
    const fs::path shared = m_temp.Path() / "shared";
    const fs::path mine = m_temp.Path() / "mine";
    fs::create_directory(shared);
    fs::permissions(shared, fs::perms::all | fs::perms::sticky_bit);
    fs::create_directory(mine);
    fs::permissions(mine, fs::perms::owner_all);
    const fs::path link = shared / "cache";
    ZYLTest::RunUnprivileged([&] {
        fs::create_symlink(mine, link);
        return std::string();
    });
    ASSERT_TRUE(fs::is_symlink(link));
    // However the link is spelt: a separator or a "." after it names the same link.
    for (const std::string spelling : {"", "/", "/.", "/./", "//.//."}) {
        SCOPED_TRACE(spelling);
        m_cacheDirectory = Arg(link) + spelling;
        std::string shown = Arg(link) + spelling;  // as the warning shows it: a directory
        if (shown.back() != '/') shown += '/';
        EXPECT_EQ(ExpectSameAsFullWalk("nothing behind the link"), 0u);
        EXPECT_EQ(m_errorOutput, "ZYLVmoGenerateIdx: warning: listing cache not trusted \"" +
                                     shown + "\": it is a symbolic link\n" +
                                     "ZYLVmoGenerateIdx: listed from cache: 0\n");
        EXPECT_TRUE(fs::is_empty(mine)) << "written through the link";
    }
    m_cacheDirectory = link;
    const std::string warning = "ZYLVmoGenerateIdx: warning: listing cache not trusted \"" +
                                Arg(link) + "/\": it is a symbolic link\n" +
                                "ZYLVmoGenerateIdx: listed from cache: 0\n";

    // A cache of the user's own behind the link is not read through it, nor replaced.
    m_cacheDirectory = mine;
    ExpectSameAsFullWalk("recorded");
    const fs::path recorded = CacheFile();
    const std::string before = ZYLTest::ReadFile(recorded);
    Touch(Root() / "a" / "added");
    m_cacheDirectory = link;
    EXPECT_EQ(ExpectSameAsFullWalk("a cache behind the link"), 0u);
    EXPECT_EQ(m_errorOutput, warning);
    EXPECT_EQ(ZYLTest::ReadFile(recorded), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(mine), fs::directory_iterator()), 1);
}
#endif

// The cache with one name of the root's listing rewritten into one that the disk reader never
// gives, its checksum made right again, as someone who could write the file would: the whole
// cache is unusable, and the index is the one a full walk writes.
TEST_F(ListingCacheTest, ANameNoDirectoryCouldHoldMakesTheWholeCacheUnusable) {
    ZYLTest::ScopedEnv window("ZYL_GENERATOR_CACHE_WINDOW_MS", "0");
    size_t stamps = 0;
    const std::string good = RecordedThreeEntryRoot(stamps);
    // Each entry of a listing is its name's size and kind ((size << 1) | 1 for a directory) and
    // its name; the root's record is the one of the key "0:", then four stamps of eight bytes,
    // the number of entries and the entries' size.
    ASSERT_NE(stamps, std::string::npos);
    const size_t entries = stamps + 32 + 2;
    ASSERT_LT(entries, good.size());
    struct Case {
        const char* what;
        std::string name;
        std::string planted;
    };
    std::vector<Case> cases{
        {"a directory \"..\"", "\x05qq", "\x05.."},
        {"a directory \".\"", "\x03p", "\x03."},
        {"a file \"b/c\"",
         "\x06"
         "bxc",
         "\x06"
         "b/c"},
        {"a file with a NUL",
         "\x06"
         "bxc",
         std::string("\x06"
                     "b\0c",
                     4)},
    };
#if defined(_WIN32)
    cases.push_back({"a file \"b\\c\"",
                     "\x06"
                     "bxc",
                     "\x06"
                     "b\\c"});
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t at = good.find(c.name, entries);
        ASSERT_LT(at, entries + static_cast<unsigned char>(good[entries - 1]));
        std::string bad = good;
        bad.replace(at, c.name.size(), c.planted);
        WriteWithChecksum(bad);
        EXPECT_EQ(ExpectSameAsFullWalk(c.what), 0u);
    }
}

// The cache rewritten where its numbers say how much follows, its checksum made right again: a
// record that does not hold together makes the whole cache unusable, and the index is the one a
// full walk writes.
TEST_F(ListingCacheTest, ACacheThatDoesNotHoldTogetherIsNotUsed) {
    ZYLTest::ScopedEnv window("ZYL_GENERATOR_CACHE_WINDOW_MS", "0");
    size_t stamps = 0;
    const std::string good = RecordedThreeEntryRoot(stamps);
    // The root's record (key "0:"): four stamps of eight bytes, its number of entries (3), the
    // size of its entries (9), then each entry's (size << 1) | kind and name: bxc, p/, qq/.
    ASSERT_NE(stamps, std::string::npos);
    const size_t count = stamps + 32;
    ASSERT_LT(count + 2 + 9, good.size());
    ASSERT_EQ(good.substr(count, 4), std::string("\x03\x09\x06"
                                                 "b",
                                                 4));
    // The number of records, right after the header, which ends with the root's path.
    const std::string root = Arg(Root());
    const size_t records = good.find(root) + root.size();
    ASSERT_EQ(good[records], '\x03');  // the root, p and qq
    struct Case {
        const char* what;
        size_t at;
        std::string bytes;  // written over the cache from at; empty: the cache cut short there
    };
    const Case cases[] = {
        {"one entry more than its listing holds", count, "\x04"},
        {"one entry fewer than its listing holds", count, "\x02"},
        {"more entries than its listing has bytes", count, "\x7f"},
        {"a count that never ends", count, "\xff\xff\xff\xff"},
        {"a listing past the end of the file", count + 1, "\x7f"},
        {"the last name past the end of its listing", count + 8, "\x07"},
        {"one record more than the file holds", records, "\x04"},
        {"one record fewer than the file holds", records, "\x02"},
        {"the last record cut short", good.size() - 3, ""},
        {"cut inside the root's stamps", stamps + 7, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bad = c.bytes.empty() ? good.substr(0, c.at) : good;
        if (!c.bytes.empty()) bad.replace(c.at, c.bytes.size(), c.bytes);
        WriteWithChecksum(bad);
        EXPECT_EQ(ExpectSameAsFullWalk(c.what), 0u);
    }
}

// Numbers that take more than one byte: a directory of 130 entries, a name of 70 bytes (its size
// and kind 140), both kept and listed from the cache as they were.
TEST_F(ListingCacheTest, ManyEntriesAndLongNamesComeBackWhole) {
    ZYLTest::ScopedEnv window("ZYL_GENERATOR_CACHE_WINDOW_MS", "0");
    for (int i = 0; i < 130; ++i) Touch(Root() / "wide" / ("f" + std::to_string(i)));
    Touch(Root() / std::string(70, 'n') / "inside");
    ExpectSameAsFullWalk("recorded");
    EXPECT_EQ(ExpectSameAsFullWalk("unchanged"), 3u);  // tree, wide and the long name
}

// Random changes, each followed by a cached run that must write what a full walk writes. The
// window is short but not zero: a kernel's file stamps move by its clock ticks.
TEST_F(ListingCacheTest, RandomChangesNeverGiveAStaleIndex) {
    ZYLTest::ScopedEnv window("ZYL_GENERATOR_CACHE_WINDOW_MS", "100");
    std::mt19937 random(20261224);
#if defined(_WIN32)
    const int steps = 14;  // every run under Wine costs a second
#else
    const int steps = 80;
#endif
    for (int i = 0; i < 6; ++i) Touch(Root() / ("d" + std::to_string(i % 3)) / std::to_string(i));
    size_t reusedInAll = 0;
    int made = 0;
    auto pick = [&](bool directories) {
        std::vector<fs::path> found;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(Root())) {
            if (entry.is_directory() == directories) found.push_back(entry.path());
        }
        if (directories) found.push_back(Root());
        return found.empty()
                   ? fs::path()
                   : found[std::uniform_int_distribution<size_t>(0, found.size() - 1)(random)];
    };
    auto fresh = [&] { return "n" + std::to_string(made++); };
    for (int step = 0; step < steps; ++step) {
        std::string what;
        switch (std::uniform_int_distribution<int>(0, 8)(random)) {
            case 0:
            case 1:
                what = "create a file";
                Touch(pick(true) / fresh());
                break;
            case 2: {
                what = "create a directory";
                fs::create_directories(pick(true) / fresh() / fresh());
                break;
            }
            case 3: {
                what = "delete";
                fs::path victim = pick(std::uniform_int_distribution<int>(0, 1)(random) == 1);
                if (!victim.empty() && victim != Root()) fs::remove_all(victim);
                break;
            }
            case 4: {
                what = "rename a file";
                fs::path file = pick(false);
                if (!file.empty()) fs::rename(file, pick(true) / fresh());
                break;
            }
            case 5: {
                // Renamed, and the stamps of it and of its old parent put back into the past.
                what = "rename a directory, stamps put back";
                fs::path directory = pick(true);
                if (directory == Root()) break;
                fs::path parent = directory.parent_path();
                WriteStamp parentStamp(parent);
                WriteStamp stamp(directory);
                fs::path moved = parent / fresh();
                fs::rename(directory, moved);
                stamp.PutOn(moved);
                parentStamp.PutOn(parent);
                break;
            }
            case 6: {
                what = "a file replaced by a directory of its name";
                fs::path file = pick(false);
                if (file.empty()) break;
                WriteStamp stamp(file.parent_path());
                fs::remove(file);
                Touch(file / fresh());
                stamp.PutOn(file.parent_path());
                break;
            }
            case 7: {
                what = "a change just after a run, inside the window";
                fs::path directory = pick(true);
                size_t ignored = 0;
                CachedIndex(ignored);
                Touch(directory / fresh());
                break;
            }
            default: {
                what = "nothing, after a pause past the window";
                std::this_thread::sleep_for(std::chrono::milliseconds(150));
                break;
            }
        }
        SCOPED_TRACE("step " + std::to_string(step) + ": " + what);
        reusedInAll += ExpectSameAsFullWalk(what);
        if (HasFailure()) return;  // the first stale index is the one to look at
        if (step == steps / 2) {
            fs::path cacheFile = CacheFile();
            std::string bad = ZYLTest::ReadFile(cacheFile);
            bad[bad.size() - 2] ^= 1;
            ZYLTest::WriteFile(cacheFile, bad);
            Touch(pick(true) / fresh());
            EXPECT_EQ(ExpectSameAsFullWalk("a damaged cache"), 0u);
        }
    }
    // The differences above mean something only if the cache was used.
    EXPECT_GT(reusedInAll, 0u);
}

#if !defined(_WIN32)
// A file system mounted over a subdirectory changes neither the parent's listing nor the
// subdirectory's path: only its identity shows it.
TEST_F(ListingCacheTest, AMountOverASubdirectoryIsSeen) {
    ZYLTest::ScopedEnv window("ZYL_GENERATOR_CACHE_WINDOW_MS", "0");
    MakeSmallTree();
    fs::path mountPoint = Root() / "a" / "b";
    ExpectSameAsFullWalk("recorded");
    ExpectSameAsFullWalk("recorded again");
    if (mount("zyltest", mountPoint.c_str(), "tmpfs", 0, "size=1m") != 0) {
        GTEST_SKIP() << "cannot mount a tmpfs (mount -t tmpfs): " << std::strerror(errno)
                     << ": needs root";
    }
    Touch(mountPoint / "on-the-mount");
    ExpectSameAsFullWalk("mounted");
    umount2(mountPoint.c_str(), MNT_DETACH);
    ExpectSameAsFullWalk("unmounted");
    EXPECT_NE(FullIndex().find("a/b/c/three"), std::string::npos);
}
#endif

}  // namespace
}  // namespace ZYLGeneratorTest
