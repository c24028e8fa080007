#include "language/SystemErrorText.h"

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "language/LanguageText.h"

namespace language {

namespace {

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
    default:
        return 0;
    }
}

} // namespace

QString systemErrorText(int error) {
    if (const uint32_t id = textOf(error)) {
        const QString text = GetLanguageText(id);
        if (!text.isEmpty()) return text;
    }
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace language
