/*
 * Computes SHA-256 digests of regular files through OpenSSL's EVP interface, either a quick digest
 * of a file's first and last chunks or a streamed digest of the whole file, and renders them as
 * lowercase hex. The openForHashing functions open a file read-only and refuse anything that fstat
 * does not report as a regular file. partialDigest and fullDigest work on an already open
 * descriptor and read into a per-thread scratch buffer. partialFileHash and fullFileHash own the
 * descriptor through Descriptor and turn failures into std::system_error, or into
 * CancellationError when hashing was cancelled.
 */
#include "core/services/FileHashing.h"
#include "core/platform/FileNames.h"

#include <QFile>

#include <openssl/evp.h>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace FileHashing {
namespace {

// Lets unique_ptr release the EVP context with EVP_MD_CTX_free.
struct MdCtxDeleter {
    void operator()(EVP_MD_CTX *ctx) const { EVP_MD_CTX_free(ctx); }
};

// Fetched once: EVP_sha256() makes every initialisation look the algorithm up again, under a
// lock that the hashing threads then contend for.
const EVP_MD *sha256Algorithm()
{
    static EVP_MD *fetched = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    return fetched ? fetched : EVP_sha256();
}

class Sha256
{
public:
    Sha256() : m_ctx(EVP_MD_CTX_new())
    {
        // A failed allocation or initialisation throws, so update and finish always have a usable
        // context.
        if (!m_ctx || EVP_DigestInit_ex(m_ctx.get(), sha256Algorithm(), nullptr) != 1)
            throw std::runtime_error("SHA-256 is not available");
    }
    void update(const void *data, std::size_t length)
    {
        if (length > 0)
            EVP_DigestUpdate(m_ctx.get(), data, length);
    }
    Digest finish()
    {
        // The digest buffer is zero-initialised; the length reported by EVP is not checked.
        Digest digest{};
        unsigned int length = 0;
        EVP_DigestFinal_ex(m_ctx.get(), digest.data(), &length);
        return digest;
    }

private:
    std::unique_ptr<EVP_MD_CTX, MdCtxDeleter> m_ctx;
};

// Reads up to `length` bytes at `offset` (or from the current position when offset < 0),
// retrying short reads until the end of the file, or only until `knownEnd` bytes were read in
// all (the size fstat gave: a short read that ends there needs no second read to confirm the
// end). -1 on error.
ssize_t readFully(int fd, char *buffer, std::size_t length, off_t offset, qint64 knownEnd = -1)
{
    std::size_t done = 0;
    while (done < length) {
        // Stops when the bytes read reach the size fstat gave: for a 100-byte file and a 4096-byte
        // request, one pread returns 100 and no second pread is made. Because of done > 0, an
        // empty file still gets one read.
        if (knownEnd >= 0 && offset >= 0 && qint64(offset) + qint64(done) == knownEnd && done > 0)
            break;
        // With a negative offset, read advances the descriptor's position; pread leaves it as it
        // was.
        const ssize_t n = offset < 0 ? ::read(fd, buffer + done, length - done)
                                     : ::pread(fd, buffer + done, length - done, offset + static_cast<off_t>(done));
        if (n < 0) {
            // A read interrupted by a signal is retried instead of failing.
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

char *scratch(std::size_t size)
{
    // Each thread keeps its own buffer, which only grows, so a returned pointer stays valid until
    // that thread asks for a larger size.
    thread_local std::vector<char> buffer;
    if (buffer.size() < size)
        buffer.resize(size);
    return buffer.data();
}

class Descriptor
{
public:
    explicit Descriptor(int fd) : fd(fd) {}
    ~Descriptor()
    {
        // A descriptor of -1 from a failed open is not closed.
        if (fd >= 0)
            ::close(fd); // a failure to close changes nothing that was read
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int fd;
};

[[noreturn]] void throwErrno(const QString &path)
{
    // Uses errno as set by the last failing call, with the path's encoded bytes as the message.
    throw std::system_error(errno, std::generic_category(), FileNames::encode(path).toStdString());
}

} // namespace

QString hexString(const std::uint8_t *digest, std::size_t length)
{
    static constexpr char digits[] = "0123456789abcdef";
    // Writes two digits per byte, high nibble first: 0xa5 becomes "a5".
    QString text(static_cast<qsizetype>(length * 2), Qt::Uninitialized);
    QChar *out = text.data();
    for (std::size_t i = 0; i < length; ++i) {
        *out++ = QLatin1Char(digits[digest[i] >> 4]);
        *out++ = QLatin1Char(digits[digest[i] & 0x0f]);
    }
    return text;
}

int openForHashing(const QString &path, struct stat *st) { return openForHashing(FileNames::encode(path).constData(), st); }

int openForHashing(const char *path, struct stat *st) { return openForHashingAt(AT_FDCWD, path, st); }

int openForHashingAt(int folder, const char *path, struct stat *st)
{
    // O_NONBLOCK keeps opening a FIFO or device from waiting; such a file is then refused because
    // it is not regular.
    const int fd = ::openat(folder, path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return -1;
    struct stat local;
    struct stat *info = st ? st : &local;
    if (::fstat(fd, info) != 0) {
        // errno is saved across close so the caller sees the fstat failure.
        const int saved = errno;
        ::close(fd);
        errno = saved;
        return -1;
    }
    if (!S_ISREG(info->st_mode)) {
        ::close(fd);
        // Directories report EISDIR, and every other non-regular type reports EINVAL.
        errno = S_ISDIR(info->st_mode) ? EISDIR : EINVAL;
        return -1;
    }
    return fd;
}

bool partialDigest(int fd, qint64 size, qint64 chunkSize, Digest &digest, bool *wholeFile)
{
    // A chunk size of zero or less becomes one byte.
    if (chunkSize <= 0)
        chunkSize = 1;
    const auto chunk = static_cast<std::size_t>(chunkSize);
    char *buffer = scratch(chunk);
    Sha256 sha;
    const ssize_t head = readFully(fd, buffer, chunk, 0, size);
    if (head < 0)
        return false;
    sha.update(buffer, static_cast<std::size_t>(head));
    if (wholeFile) // a read that stopped at the size fstat gave counts as the end
        *wholeFile = static_cast<std::size_t>(head) < chunk;
    // The tail is hashed only when size exceeds two chunks: with a 4096-byte chunk, a 10000-byte
    // file hashes bytes 0–4095 and 5904–9999, while an 8000-byte file hashes only its first 4096
    // bytes.
    if (size > 2 * chunkSize) {
        // No known end is passed here, so short reads are retried until end of file.
        const ssize_t tail = readFully(fd, buffer, chunk, static_cast<off_t>(size - chunkSize));
        if (tail < 0)
            return false;
        sha.update(buffer, static_cast<std::size_t>(tail));
    }
    digest = sha.finish();
    return true;
}

bool fullDigest(int fd, qint64 chunkSize, Digest &digest, const std::function<bool()> &isCancelled, bool *cancelled)
{
    if (cancelled)
        *cancelled = false;
    if (chunkSize <= 0)
        chunkSize = 1;
    const auto chunk = static_cast<std::size_t>(chunkSize);
    char *buffer = scratch(chunk);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    Sha256 sha;
    for (;;) {
        // Reads from the descriptor's current position, which is the start for a freshly opened
        // file.
        const ssize_t n = readFully(fd, buffer, chunk, -1);
        if (n < 0)
            return false;
        if (n == 0)
            break;
        sha.update(buffer, static_cast<std::size_t>(n));
        // Cancellation is checked after each chunk is hashed, so at least one chunk is read before
        // it can take effect.
        if (isCancelled && isCancelled()) {
            if (cancelled)
                *cancelled = true;
            return false;
        }
    }
    digest = sha.finish();
    return true;
}

QString partialFileHash(const QString &path, qint64 chunkSize)
{
    struct stat st;
    Descriptor file(openForHashing(path, &st));
    if (file.fd < 0)
        throwErrno(path);
    Digest digest;
    if (!partialDigest(file.fd, st.st_size, chunkSize, digest))
        throwErrno(path);
    return hexString(digest);
}

QString fullFileHash(const QString &path, qint64 chunkSize, const std::function<bool()> &isCancelled)
{
    Descriptor file(openForHashing(path));
    if (file.fd < 0)
        throwErrno(path);
    Digest digest;
    bool cancelled = false;
    // A cancelled digest throws CancellationError; any other failure throws with the current
    // errno.
    if (!fullDigest(file.fd, chunkSize, digest, isCancelled, &cancelled)) {
        if (cancelled)
            throw CancellationError();
        throwErrno(path);
    }
    return hexString(digest);
}

} // namespace FileHashing
