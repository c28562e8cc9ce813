// Data sources and their reader, and the kept files.
#include "platform/datasource.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// Never destroyed: nothing at exit can pull it from under a reader.
std::map<std::string, std::vector<uint8_t>>& Kept() {
    // Readers of a kept file point straight into its vector's bytes, so a name must not be kept
    // again or forgotten while a reader made from it is still open.
    static auto* kept = new std::map<std::string, std::vector<uint8_t>>;
    return *kept;
}

}  // namespace

// Reads the whole file at once and returns null on success or a short reason. The length comes
// from seeking to the end, and files over kLargestDataFile are refused before any byte is read. An
// empty file is kept as an empty copy. A file that gives fewer bytes than its length is refused as
// "cannot be read".
const char* KeepFile(const char* path) {
    std::FILE* f = std::fopen(path, "rb");
    if (f == nullptr) return "cannot be opened";
    long length = -1;
    if (std::fseek(f, 0, SEEK_END) == 0) length = std::ftell(f);
    const char* problem = nullptr;
    std::vector<uint8_t> bytes;
    if (length < 0 || std::fseek(f, 0, SEEK_SET) != 0) {
        problem = "cannot be read";
    } else if (length > kLargestDataFile) {
        problem = "is larger than any data file of the game (64 MiB)";
    } else {
        bytes.resize(static_cast<size_t>(length));
        if (std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size()) problem = "cannot be read";
    }
    std::fclose(f);
    // Only a complete read replaces the kept copy, so a failed keep leaves any earlier copy of the
    // same name in place.
    if (problem == nullptr) Kept()[path] = std::move(bytes);
    return problem;
}

// Later readers of this name go back to the disk.
void ForgetKeptFile(const char* path) { Kept().erase(path); }

void ForgetKeptFiles() { Kept().clear(); }

const char* DataSource::Name() const {
    if (block_) return "(memory)";
    return path_ != nullptr ? path_ : "(none)";
}

// A block comes first, then a kept copy looked up by the exact path string, then the disk. With no
// path the reader stays closed. name_ points at the source's string, so that string must outlive
// the reader.
DataReader::DataReader(const DataSource& source) : name_(source.Name()) {
    if (source.block_) {
        memory_ = true;
        start_ = source.data_;
        // Kept within 32 bits like every position.
        size_ = source.size_ < UINT32_MAX ? static_cast<uint32_t>(source.size_) : UINT32_MAX;
        return;
    }
    if (source.path_ == nullptr) return;
    const auto kept = Kept().find(source.path_);
    if (kept != Kept().end()) {
        memory_ = true;
        start_ = kept->second.data();
        // This always fits, because KeepFile refuses anything over 64 MiB.
        size_ = static_cast<uint32_t>(kept->second.size());
        return;
    }
    file_ = std::fopen(source.path_, "rb");
}

DataReader::~DataReader() {
    if (file_ != nullptr) std::fclose(file_);
}

// With 10 bytes left, a read of 3 items of 4 bytes copies all 10 bytes, moves the position on by
// 10 and returns 2.
size_t DataReader::Read(void* buffer, size_t size, size_t count) {
    if (!IsOpen() || size == 0 || count == 0) return 0;
    if (file_ != nullptr) return std::fread(buffer, size, count, file_);
    // After a seek past the end nothing remains, so the read copies nothing.
    const size_t remaining = position_ < size_ ? size_ - position_ : 0;
    // Whole items only, as fread counts them; a partial last item still copies its bytes.
    const size_t wanted = count <= SIZE_MAX / size ? size * count : SIZE_MAX;
    const size_t bytes = wanted < remaining ? wanted : remaining;
    if (bytes > 0) std::memcpy(buffer, start_ + position_, bytes);
    position_ += static_cast<uint32_t>(bytes);
    return bytes / size;
}

// From position 5, SEEK_CUR with -8 gives a target of -3. The call returns -1 and the position
// stays at 5.
int DataReader::Seek(long offset, int whence) {
    if (!IsOpen()) return -1;
    if (file_ != nullptr) return std::fseek(file_, offset, whence);
    int64_t target;
    if (whence == SEEK_SET) {
        target = offset;
    } else if (whence == SEEK_CUR) {
        target = static_cast<int64_t>(position_) + offset;
    } else {
        return 0;
    }
    if (target < 0) return -1;
    // Past the end is allowed (reads then find nothing), but keep it within 32 bits.
    position_ = target > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(target);
    return 0;
}

long DataReader::Position() {
    if (!IsOpen()) return -1;
    if (file_ == nullptr) return static_cast<long>(position_);
    return std::ftell(file_);
}

// For a file, the current position is remembered and restored after measuring, so the next Read
// continues where it was.
long DataReader::Length() {
    if (!IsOpen()) return -1;
    if (file_ == nullptr) return static_cast<long>(size_);
    const long here = std::ftell(file_);
    if (here < 0 || std::fseek(file_, 0, SEEK_END) != 0) return -1;
    const long length = std::ftell(file_);
    std::fseek(file_, here, SEEK_SET);
    return length;
}
