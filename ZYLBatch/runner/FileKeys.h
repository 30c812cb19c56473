// Which file a path names, as the system tells files apart: the directory that will hold it,
// known by its identity (device and inode; volume serial number and file ID on Windows) and found
// as an open of the whole path finds it, and the file's own name as that directory's file system
// compares names. The file itself need not exist: it is what a job is about to write.
#pragma once

#include <memory>
#include <string>

namespace ZYLBatch {

// A file's own name as a directory compares names: as it stands, or folded where the directory's
// file system compares names without case. Key asks the system for that answer, directory by
// directory; here it is given, so that the folding is tested where no such directory is at hand.
std::string ComparedName(const std::string& name, bool withoutCase);

class FileKeys {
  public:
    FileKeys();
    ~FileKeys();
    FileKeys(const FileKeys&) = delete;
    FileKeys& operator=(const FileKeys&) = delete;

    // Equal keys name one file. A directory that cannot be opened is known by its path text
    // instead (absolute, "." and ".." resolved, the links of its existing part followed), so that
    // two paths of one text still meet should the directory come to exist. The directories stay
    // open while the object lives, so that none of them gives its identity to another meanwhile.
    std::string Key(const std::string& path);

  private:
    struct Directories;  // each system's open directories and what is known of them
    std::unique_ptr<Directories> m_directories;
};

}  // namespace ZYLBatch
