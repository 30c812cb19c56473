// The listings of an earlier walk, kept in a file of the cache directory for each index, so that
// a directory whose identity and stamp did not change since is not read again. Every directory is
// still stamped. A cache that is missing, damaged, of another version, or of other directories
// answers nothing, and the walk reads everything: the index is the same as without a cache. So does
// a cache that someone else could have written (SystemFile::ReadPrivateFile), with one warning.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "DirectoryReader.h"
#include "Failure.h"

namespace ZYLGenerator {

class ListingCache {
  public:
    // The cache of the index in directory (ZYL_GENERATOR_LISTING_CACHE, as given), or none when
    // it is empty. window: how close to the clock a stamp leaves a directory unknown.
    static std::unique_ptr<ListingCache> InDirectory(const std::string& directory,
                                                     std::chrono::milliseconds window,
                                                     const std::string& indexPath,
                                                     const std::vector<std::string>& roots);

    ListingCache(std::string directory, std::chrono::milliseconds window,
                 const std::string& indexPath, const std::vector<std::string>& roots);

    // The job's directory's entries in sorted order (DirectoryListing::Sort): the earlier
    // listing when its record still holds, otherwise read. key names the directory within the
    // walk (its root and its path below it). Called by many threads at once, once a directory.
    ReadOutcome List(DirectoryJob& job, const std::string& key, const std::string& rootPath,
                     DirectoryListing& listing, Failure& failure);

    // Writes the records of this walk, when they differ from the earlier ones; atomically, so
    // that a run that stops leaves the earlier cache whole, and only its owner may read and write
    // it. False with failure when it could not, or when the cache was not trusted: not written
    // into a directory that someone else could have written, a file replaced otherwise.
    bool Save(Failure& failure);

    // How many directories were listed from the cache, for tests and benchmarks; once the walk
    // is over.
    size_t Reused() const;

  private:
    struct Record {
        DirectoryStamp stamp;
        std::string_view entries;  // the encoded listing within m_old
        std::uint32_t count = 0;
        std::string_view whole;  // the record as written, to keep it as it is
        // Written by the one thread that lists its directory: no counter or flags shared by the
        // threads, whose cache lines every reused directory would pass between them.
        bool used = false;
    };

    void Load();
    bool Parse(std::string_view body);
    void Remember(const std::string& key, const DirectoryStamp& stamp,
                  const DirectoryListing& listing);

    std::int64_t m_window = 0;  // nanoseconds before the clock in which a stamp is unknown
    std::string m_directory;
    std::string m_name;  // of the file in m_directory
    std::string m_path;
    Failure m_distrust;    // why the file or its directory was not trusted, when it was not
    std::string m_header;  // what the file must begin with after its checksum
    std::string m_old;
    std::unordered_map<std::string_view, Record> m_records;

    std::mutex m_mutex;
    std::string m_fresh;  // the records of directories read this time, encoded
    size_t m_freshCount = 0;
    std::atomic<bool> m_changed{false};
};

}  // namespace ZYLGenerator
