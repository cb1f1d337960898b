#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <system_error>
#include <sys/stat.h>

// SHA-256 fingerprints of files (OpenSSL EVP) for the duplicate search. Plain synchronous code
// without shared state: call from any number of threads at once.
namespace FileHashing {

using Digest = std::array<std::uint8_t, 32>;

// Thrown by fullFileHash when its cancellation test is true after a chunk.
struct CancellationError : std::exception {
    const char *what() const noexcept override { return "cancelled"; }
};

// Each byte as two characters of "0123456789abcdef", high nibble first.
QString hexString(const std::uint8_t *digest, std::size_t length);
inline QString hexString(const Digest &digest) { return hexString(digest.data(), digest.size()); }

// SHA-256 of the first chunk plus, when the file is longer than two chunks, the last chunk; the
// length itself is not hashed. Throws std::system_error when the file cannot be opened or read.
QString partialFileHash(const QString &path, qint64 chunkSize);

// SHA-256 of the whole file read in chunks of chunkSize. After each non-empty chunk it asks
// isCancelled (when given) and throws CancellationError if it answers true. Throws
// std::system_error when the file cannot be opened or read.
QString fullFileHash(const QString &path, qint64 chunkSize, const std::function<bool()> &isCancelled = {});

// The same on an open descriptor, for callers that also need the file's identity. `size` is the
// file's size from fstat. `wholeFile` is set when the head read reached the end of the file, so
// the partial digest is the digest of the whole file. They return false on a read error (errno
// is kept) and fullDigest also when cancelled (with `cancelled` set).
bool partialDigest(int fd, qint64 size, qint64 chunkSize, Digest &digest, bool *wholeFile = nullptr);
bool fullDigest(int fd, qint64 chunkSize, Digest &digest, const std::function<bool()> &isCancelled, bool *cancelled);

// Opens a file for hashing: read-only, following links, refusing what is not a regular file
// (a FIFO would block the reader). Returns the descriptor or -1 with errno set.
int openForHashing(const QString &path, struct stat *st = nullptr);
int openForHashing(const char *path, struct stat *st = nullptr);
// The same relative to an open folder (a path lookup of one name instead of the whole path).
int openForHashingAt(int folder, const char *path, struct stat *st = nullptr);

} // namespace FileHashing
