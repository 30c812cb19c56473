// Started by the process tests: writes the numbers of the descriptors it was started with, one a
// line, into the file that its first argument names.
#include <dirent.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    std::vector<int> open;
    DIR* fds = opendir("/proc/self/fd");
    if (!fds) return 3;
    const int own = dirfd(fds);
    while (dirent* entry = readdir(fds)) {
        if (entry->d_name[0] == '.') continue;
        const int fd = std::atoi(entry->d_name);
        if (fd != own) open.push_back(fd);
    }
    closedir(fds);
    // Opened only after the listing, so its own descriptor is not counted.
    std::FILE* out = std::fopen(argv[1], "w");
    if (!out) return 4;
    for (int fd : open) std::fprintf(out, "%d\n", fd);
    std::fclose(out);
    return 0;
}
