/*
 * Gives an errno value a text in the program's language. A switch maps the number to a text id,
 * and the lookup falls back step by step: the text for the process's file size limit, the text of
 * the id, then the C library's message. The list of errors with a text of their own is drawn from
 * the same switch, so the two cannot drift apart.
 */
#include "language/SystemErrorText.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <sys/resource.h>

#include "language/LanguageText.h"

namespace language {

namespace {

constexpr uint32_t kTextFileSizeLimit = 57482;

// Returns 0 for a number without a text of its own, which both callers test for. Some errno names
// share a value on Linux, such as EAGAIN and EWOULDBLOCK, so adding the second name as a case does
// not compile.
uint32_t textOf(int error) {
    switch (error) {
    case ENOSPC:
        return 56680;
    case EDQUOT:
        return 56681;
    case EFBIG:
        return 56682;
    case EROFS:
        return 56683;
    case EACCES:
    case EPERM:
        return 56684;
    case EIO:
        return 56685;
    case ENOENT:
        return 56686;
    case EEXIST:
        return 56687;
    case ENAMETOOLONG:
        return 56688;
    case ENXIO:
        return 56672;
    case EAGAIN:
        return 56673;
    case ECANCELED:
        return 56674;
    case ENOLCK:
        return 56888;
    case ENOTDIR:
        return 56889;
    case EMFILE:
        return 56890;
    case ENFILE:
        return 56891;
    case ELOOP:
        return 56892;
    case EXDEV:
        return 56893;
    case EBUSY:
        return 56894;
    case EISDIR:
        return 56895;
    case EINVAL:
        return 56896;
    case ESTALE:
        return 56897;
    case ENOMEM:
        return 56898;
    case EMLINK:
        return 56899;
    case EOPNOTSUPP:
        return 56694;
    case ETIMEDOUT:
        return 56695;
    case ENOSYS:
        return 56696;
    case ENOTCONN:
        return 57483;
    case ECONNREFUSED:
        return 57484;
    case ECONNRESET:
        return 57485;
    case ECONNABORTED:
        return 57486;
    case EHOSTDOWN:
        return 57487;
    case EHOSTUNREACH:
        return 57488;
    case ENETDOWN:
        return 57489;
    case ENETUNREACH:
        return 57490;
    case ENOLINK:
        return 57491;
    case EREMOTEIO:
        return 57492;
    case ECOMM:
        return 57493;
    case EPROTO:
        return 57494;
    case EKEYEXPIRED:
        return 57495;
    case ENOKEY:
        return 57496;
    case ENODEV:
        return 57497;
    case ENOMEDIUM:
        return 57498;
    case EPIPE:
        return 57499;
    case EBADF:
        return 57500;
    case ETXTBSY:
        return 57501;
    case EINTR:
        return 57502;
    case EOVERFLOW:
        return 57503;
    case ENOTEMPTY:
        return 57504;
    case EDEADLK:
        return 57505;
    case EUCLEAN:
        return 57506;
    case EILSEQ:
        return 57507;
    case ENOBUFS:
        return 57508;
    case ESHUTDOWN:
        return 57509;
    case EKEYREJECTED:
        return 57510;
    case EKEYREVOKED:
        return 57511;
    case EBADMSG: // a checksum of the file system's that does not match
        return 57512;
    default:
        return 0;
    }
}

} // namespace

const std::vector<int>& namedSystemErrors() {
    static const std::vector<int> errors = [] {
        std::vector<int> named;
        // Starts at 1 because 0 means no error. The list comes out in ascending order, and a case
        // numbered 256 or higher would be missing from it.
        for (int error = 1; error < 256; ++error)
            if (textOf(error)) named.push_back(error);
        return named;
    }();
    return errors;
}

QString systemErrorText(int error) {
    // Past a limit of the process's own the file system is not at fault.
    struct rlimit limit {};
    // EFBIG can come from the file system's maximum or from the process's soft limit. A finite
    // limit selects the text that takes its value in bytes, as it stands at the time of this call.
    if (error == EFBIG && ::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        const QString text = GetLanguageText(kTextFileSizeLimit);
        if (!text.isEmpty()) return text.arg(qulonglong(limit.rlim_cur));
    }
    if (const uint32_t id = textOf(error)) {
        const QString text = GetLanguageText(id);
        if (!text.isEmpty()) return text;
    }
    // Also reached when the language lacks the text. This message follows the C locale, not the
    // program's language, hence the local 8-bit decoding.
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace language
