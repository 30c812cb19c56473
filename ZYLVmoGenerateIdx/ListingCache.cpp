#include "ListingCache.h"

#include <chrono>

#include "AtomicFile.h"
#include "GeneratorArguments.h"
#include "ListingCacheChecksum.h"
#include "SystemFile.h"
#include "ZYLSeparators.h"

namespace ZYLGenerator {

namespace {

// The file begins with the magic, then the checksum of the rest. A new layout gets a new magic.
constexpr char kMagic[] = "ZYLListingCache 2\n";
constexpr size_t kMagicSize = sizeof kMagic - 1;
constexpr size_t kChecksumSize = 8;
constexpr size_t kLargestCache = size_t{1} << 31;
// Seven bits to a byte, lowest first, with the high bit set while more follow: 300 is written as
// AC 02, and values below 128 take one byte.
void PutNumber(std::string& out, std::uint64_t value) {
    while (value >= 0x80) {
        out += static_cast<char>(0x80 | (value & 0x7f));
        value >>= 7;
    }
    out += static_cast<char>(value);
}

// Eight bytes, lowest first, whatever the value. Load relies on this width to cut the checksum off
// the front of the file.
void PutFixed(std::string& out, std::uint64_t value) {
    for (int i = 0; i < 8; ++i) out += static_cast<char>((value >> (8 * i)) & 0xff);
}

// The length in front keeps neighbouring texts apart: "ab", "c" and "a", "bc" give different
// bytes.
void PutText(std::string& out, std::string_view text) {
    PutNumber(out, text.size());
    out.append(text.data(), text.size());
}

// Reads what the Put functions wrote; any read past the end leaves it failed for good.
class Reader {
  public:
    explicit Reader(std::string_view data) : m_data(data) {}
    bool Failed() const { return m_failed; }
    bool AtEnd() const { return m_at == m_data.size(); }
    size_t At() const { return m_at; }

    std::uint64_t Number() {
        std::uint64_t value = 0;
        // Ten bytes at most, with shifts 0 to 63. A number that still goes on after them fails, as
        // does one cut off by the end of the data.
        for (unsigned shift = 0; shift < 64; shift += 7) {
            if (m_at >= m_data.size()) break;
            unsigned char byte = static_cast<unsigned char>(m_data[m_at++]);
            value |= static_cast<std::uint64_t>(byte & 0x7f) << shift;
            if (!(byte & 0x80)) return value;
        }
        m_failed = true;
        return 0;
    }
    std::uint64_t Fixed() {
        if (m_data.size() - m_at < 8) {
            m_failed = true;
            return 0;
        }
        std::uint64_t value = 0;
        for (int i = 0; i < 8; ++i) {
            value |= static_cast<std::uint64_t>(static_cast<unsigned char>(m_data[m_at++]))
                     << (8 * i);
        }
        return value;
    }
    std::string_view Bytes(std::uint64_t size) {
        // Compares with what is left instead of adding to m_at, since a huge size from a damaged
        // file could make the sum overflow. The test of m_failed makes Text fail too when its
        // length could not be read.
        if (m_failed || size > m_data.size() - m_at) {
            m_failed = true;
            return {};
        }
        std::string_view bytes = m_data.substr(m_at, static_cast<size_t>(size));
        m_at += static_cast<size_t>(size);
        return bytes;
    }
    std::string_view Text() { return Bytes(Number()); }

  private:
    std::string_view m_data;
    size_t m_at = 0;
    bool m_failed = false;
};

// The cache file's name: the index path hashed (the path itself is inside, and checked).
std::string FileNameFor(const std::string& indexPath) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (unsigned char byte : indexPath) hash = (hash ^ byte) * 0x100000001b3ULL;
    static const char digits[] = "0123456789abcdef";
    std::string name;
    for (int shift = 60; shift >= 0; shift -= 4) name += digits[(hash >> shift) & 0xf];
    return name + ".ZYLListingCache";
}

std::int64_t Now() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The warning for a cache file or directory that someone else could have written.
Failure NotTrusted(Failure distrust) {
    distrust.action = "listing cache not trusted";
    return distrust;
}

// The cache's directory, open while its file is written in it.
struct OpenedDirectory {
    DirectoryHandle handle = kNoDirectory;
    ~OpenedDirectory() { SystemFile::CloseDirectory(handle); }
};

// Whether the disk reader could have given the name: the walk joins it to its directory's path.
bool NameFromDisk(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find('\0') == std::string_view::npos &&
           name.find_first_of(kNameSeparators) == std::string_view::npos;
}

// Hands each entry of a recorded listing to add (its name, whether a directory); false when the
// listing does not hold together or a name is not one that the disk reader could have given.
template <typename Add>
bool EachEntry(std::string_view entries, std::uint32_t count, Add add) {
    Reader reader(entries);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint64_t sizeAndKind = reader.Number();
        std::string_view name = reader.Bytes(sizeAndKind >> 1);
        if (reader.Failed() || !NameFromDisk(name)) return false;
        add(name, (sizeAndKind & 1) != 0);
    }
    return reader.AtEnd();
}

// The recorded listing into listing; false (and listing cleared) when it does not hold together.
bool Decode(std::string_view entries, std::uint32_t count, DirectoryListing& listing,
            bool& subdirectories) {
    subdirectories = false;
    const bool whole = EachEntry(entries, count, [&](std::string_view name, bool directory) {
        listing.Add(name.data(), name.size(), directory);
        subdirectories = subdirectories || directory;
    });
    if (!whole) listing.Clear();
    return whole;
}

}  // namespace

std::unique_ptr<ListingCache> ListingCache::InDirectory(const std::string& directory,
                                                        std::chrono::milliseconds window,
                                                        const std::string& indexPath,
                                                        const std::vector<std::string>& roots) {
    if (directory.empty()) return nullptr;
    return std::make_unique<ListingCache>(ZYLSystem::NativeSeparators(directory), window, indexPath,
                                          roots);
}

ListingCache::ListingCache(std::string directory, std::chrono::milliseconds window,
                           const std::string& indexPath, const std::vector<std::string>& roots) {
    if (!directory.empty() && directory.back() != '/' && directory.back() != '\\') {
        directory += '/';
    }
    m_window = std::chrono::duration_cast<std::chrono::nanoseconds>(window).count();
    m_directory = directory;
    m_name = FileNameFor(indexPath);
    m_path = directory + m_name;
    // Another generator, another index, or other directories (or another order): another walk.
    PutText(m_header, kVersionText);
    PutText(m_header, indexPath);
    PutNumber(m_header, roots.size());
    for (const std::string& root : roots) PutText(m_header, root);
    Load();
}

void ListingCache::Load() {
    Failure distrust;
    const int error =
        SystemFile::ReadPrivateFile(m_directory, m_name, kLargestCache, m_old, distrust);
    if (error == SystemFile::kNotTrusted) m_distrust = NotTrusted(distrust);
    if (error != 0 || m_old.size() < kMagicSize + kChecksumSize ||
        std::string_view(m_old).substr(0, kMagicSize) != std::string_view(kMagic, kMagicSize)) {
        m_old.clear();
        return;
    }
    Reader checksum(std::string_view(m_old).substr(kMagicSize, kChecksumSize));
    std::string_view body = std::string_view(m_old).substr(kMagicSize + kChecksumSize);
    if (checksum.Fixed() != ListingCacheChecksum(body) || !Parse(body)) {
        m_records.clear();
        m_old.clear();
    }
}

bool ListingCache::Parse(std::string_view body) {
    if (body.substr(0, m_header.size()) != m_header) return false;
    std::string_view records = body.substr(m_header.size());
    Reader reader(records);
    std::uint64_t expected = reader.Number();
    if (reader.Failed() || expected > records.size()) return false;
    m_records.reserve(static_cast<size_t>(expected));
    while (!reader.AtEnd()) {
        size_t begin = reader.At();
        std::string_view key = reader.Text();
        Record record;
        record.stamp.volume = reader.Fixed();
        record.stamp.idHigh = reader.Fixed();
        record.stamp.idLow = reader.Fixed();
        record.stamp.changed = static_cast<std::int64_t>(reader.Fixed());
        std::uint64_t count = reader.Number();
        record.entries = reader.Text();
        // A name that no directory could hold makes the whole file suspect: this program did not
        // write it.
        if (reader.Failed() || count > record.entries.size() ||
            !EachEntry(record.entries, static_cast<std::uint32_t>(count),
                       [](std::string_view, bool) {})) {
            return false;
        }
        record.count = static_cast<std::uint32_t>(count);
        record.whole = records.substr(begin, reader.At() - begin);
        if (!m_records.emplace(key, record).second) return false;
    }
    if (m_records.size() != expected) return false;
    return true;
}

ReadOutcome ListingCache::List(DirectoryJob& job, const std::string& key,
                               const std::string& rootPath, DirectoryListing& listing,
                               Failure& failure) {
    // Stamped before it is read: a change while it is read moves the stamp past this one.
    DirectoryStamp stamp;
    const bool stamped = StampDirectory(job, rootPath, stamp);
    if (stamped) {
        auto found = m_records.find(key);
        Record* record = found == m_records.end() ? nullptr : &found->second;
        bool subdirectories = false;
        if (record && SameStamp(record->stamp, stamp) &&
            Decode(record->entries, record->count, listing, subdirectories)) {
            if (subdirectories) AnchorSubdirectories(job);
            record->used = true;
            return ReadOutcome::read;
        }
    }
    m_changed = true;
    ReadOutcome outcome = ReadDirectory(job, rootPath, listing, failure);
    if (outcome != ReadOutcome::read) return outcome;
    listing.Sort();
    // A stamp too close to the clock is kept as no record: the directory is read next time.
    if (stamped && stamp.changed + m_window < Now()) Remember(key, stamp, listing);
    return ReadOutcome::read;
}

// The order of the fields must match what Parse reads. The listing must already be sorted, since
// List returns it later as it was stored.
void ListingCache::Remember(const std::string& key, const DirectoryStamp& stamp,
                            const DirectoryListing& listing) {
    std::string record;
    PutText(record, key);
    PutFixed(record, stamp.volume);
    PutFixed(record, stamp.idHigh);
    PutFixed(record, stamp.idLow);
    PutFixed(record, static_cast<std::uint64_t>(stamp.changed));
    PutNumber(record, listing.Entries().size());
    std::string entries;
    for (const DirectoryListing::Entry& entry : listing.Entries()) {
        PutNumber(entries, (std::uint64_t{entry.size} << 1) | (entry.directory ? 1 : 0));
        std::string_view name = listing.Name(entry);
        entries.append(name.data(), name.size());
    }
    PutText(record, entries);
    // The record is built before the lock is taken, so that threads wait only for the append. Text
    // and count change together, as Save writes both.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_fresh += record;
    ++m_freshCount;
}

size_t ListingCache::Reused() const {
    size_t reused = 0;
    for (const auto& entry : m_records) reused += entry.second.used ? 1 : 0;
    return reused;
}

bool ListingCache::Save(Failure& failure) {
    size_t reused = Reused();
    if (!m_changed && reused == m_records.size()) return true;  // the file says it already
    std::string body = m_header;
    PutNumber(body, reused + m_freshCount);
    for (const auto& [key, record] : m_records) {
        if (record.used) body.append(record.whole.data(), record.whole.size());
    }
    body += m_fresh;
    std::string file(kMagic, kMagicSize);
    PutFixed(file, ListingCacheChecksum(body));
    file += body;
    Failure distrust;
    OpenedDirectory directory;
    // Created and renamed within the directory that was checked, whatever happens to its path
    // meanwhile; ended before the directory is closed.
    AtomicFile cache;
    int error = SystemFile::OpenPrivateDirectory(m_directory, directory.handle, distrust);
    if (error == SystemFile::kNotTrusted) {
        // Not written where someone else could read or change it.
        failure = NotTrusted(distrust);
        return false;
    }
    if (error != 0) {
        failure.error = ZYLSystem::ErrorFromSystem(error);
        failure.cause.clear();
    } else if (cache.Create(directory.handle, m_path, failure) &&
               cache.Write(file.data(), file.size(), failure) && cache.Commit(failure)) {
        // A file that was not trusted is replaced by this one, which the next run can trust.
        if (m_distrust.cause.empty()) return true;
        failure = m_distrust;
        return false;
    }
    failure.action = "cannot write listing cache";
    failure.path = m_path;
    return false;
}

}  // namespace ZYLGenerator
