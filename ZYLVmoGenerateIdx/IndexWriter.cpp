/*
 * Turns the walked tree into the index's text and hands it to the file in large pieces. WriteIndex
 * puts the header, then each root's line and tree, then the end line with the counts. PutTree
 * merges the nodes' lines, and BufferedWriter keeps their order. Committing the file is left to
 * the caller.
 */
#include "IndexWriter.h"

#include <string_view>

#include "IndexFormat.h"

namespace ZYLGenerator {

namespace {

constexpr size_t kWriteSize = size_t{1} << 20;

// Gathers text into large writes.
class BufferedWriter {
  public:
    BufferedWriter(AtomicFile& file, Failure& failure) : m_file(file), m_failure(failure) {
        m_buffer.reserve(kWriteSize);
    }

    std::string& Buffer() { return m_buffer; }

    // With 1,000,000 bytes waiting, a text of 100,000 would pass the 1,048,576 limit, so the
    // buffer is written first. A text of the full size or more skips the buffer, but only after
    // that flush, or it would overtake earlier text.
    bool Put(std::string_view text) {
        if (m_buffer.size() + text.size() <= kWriteSize) {
            m_buffer.append(text);
            return true;
        }
        if (!Flush()) return false;
        if (text.size() >= kWriteSize) return m_file.Write(text.data(), text.size(), m_failure);
        m_buffer.append(text);
        return true;
    }

    bool Flush() {
        if (m_buffer.empty()) return true;
        bool written = m_file.Write(m_buffer.data(), m_buffer.size(), m_failure);
        m_buffer.clear();
        return written;
    }

  private:
    AtomicFile& m_file;
    Failure& m_failure;
    std::string m_buffer;
};

// A directory's lines with each subdirectory's lines at its place, depth first. The stack
// stands in for recursion, which a very deep tree would overflow.
bool PutTree(BufferedWriter& out, const DirectoryNode& root) {
    struct Frame {
        const DirectoryNode* node;
        size_t nextSubdirectory;
        size_t written;  // of node->lines
    };
    std::vector<Frame> stack{{&root, 0, 0}};
    while (!stack.empty()) {
        Frame& frame = stack.back();
        const DirectoryNode& node = *frame.node;
        std::string_view lines = node.lines;
        if (frame.nextSubdirectory < node.subdirectories.size()) {
            // The positions must not descend, or the length taken below would wrap around. Both
            // fields of the frame are moved on before the push, which may move the stack's frames
            // in memory.
            const DirectoryNode::Subdirectory& next = node.subdirectories[frame.nextSubdirectory++];
            if (!out.Put(lines.substr(frame.written, next.at - frame.written))) return false;
            frame.written = next.at;
            stack.push_back({next.node, 0, 0});  // frame is not used after this
        } else {
            if (!out.Put(lines.substr(frame.written))) return false;
            stack.pop_back();
        }
    }
    return true;
}

}  // namespace

bool WriteIndex(AtomicFile& file, const std::vector<std::string>& givenDirectories,
                const IndexTree& tree, Failure& failure) {
    BufferedWriter out(file, failure);
    AppendHeaderLine(out.Buffer());
    for (size_t i = 0; i < tree.roots.size(); ++i) {
        std::string line;
        AppendDirectoryLine(line, givenDirectories[i]);
        if (!out.Put(line) || !PutTree(out, *tree.roots[i])) return false;
    }
    std::string end;
    AppendEndLine(end, tree.roots.size(), tree.files);
    // Without the last flush the text still in the buffer would be lost.
    return out.Put(end) && out.Flush();
}

}  // namespace ZYLGenerator
