#include "platform/FontResolver.h"

#include <fontconfig/fontconfig.h>

#include <QHash>
#include <QSet>
#include <array>
#include <atomic>
#include <mutex>
#include <optional>

namespace platform {

namespace {

struct Alias {
    const char* windowsName;
    const char* standIn;
};

// Metric-compatible where such a face exists (Liberation), else the closest
// free face of the same kind.
constexpr std::array<Alias, 7> kAliases{{
    {"Arial", "Liberation Sans"},
    {"Helvetica", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
    {"MS Sans Serif", "DejaVu Sans"},
    {"MS Serif", "DejaVu Serif"},
    {"Tahoma", "DejaVu Sans"},
}};

// Equality is exact, so whoever builds a key normalises the name: the hash tables use trimmed
// lower case, while lastKey keeps the name as given.
struct FaceKey {
    QString name;
    bool bold;
    bool italic;
    bool operator==(const FaceKey& o) const { return name == o.name && bold == o.bold && italic == o.italic; }
};
// Bold flips bit 1 and italic bit 2, so the four styles of one name xor its hash with 0, 2, 4 or 6
// and stay distinct.
size_t qHash(const FaceKey& k, size_t seed = 0) {
    return ::qHash(k.name, seed) ^ (size_t(k.bold) << 1) ^ (size_t(k.italic) << 2);
}

struct FallbackKey {
    FaceKey face;
    char32_t code;
    bool operator==(const FallbackKey& o) const { return face == o.face && code == o.code; }
};
size_t qHash(const FallbackKey& k, size_t seed = 0) {
    return qHash(k.face, seed) ^ (size_t(k.code) << 3);
}

// The mutex guards everything here except generation, which is atomic so that it can be read
// without the lock.
struct Cache {
    std::mutex mutex;
    // Absent families are stored as false, so a missing name costs one fontconfig listing until
    // the cache is cleared.
    QHash<QString, bool> familyExists; // key: lower-case name
    QHash<FaceKey, ResolvedFace> faces;
    QHash<FallbackKey, ResolvedFace> fallbacks;
    // The last face asked for, by the name as given: texts ask for the same
    // face letter after letter, and the keyed lookup costs a lower-case copy.
    std::optional<FaceKey> lastKey;
    // Meaningful only while lastKey holds a value.
    ResolvedFace lastFace;
    std::atomic<uint64_t> generation{0};
};

Cache& cache() {
    static Cache c;
    return c;
}

// Copies the string, because fontconfig's pointer belongs to the pattern and dies with it. An
// empty result means there is no n-th value, which callers use as the end of the list.
QString fcString(FcPattern* p, const char* object, int n = 0) {
    FcChar8* s = nullptr;
    if (FcPatternGetString(p, object, n, &s) != FcResultMatch || !s) return {};
    return QString::fromUtf8(reinterpret_cast<const char*>(s));
}

bool familyInstalledUncached(const QString& name) {
    if (name.trimmed().isEmpty()) return false;
    FcPattern* pattern = FcPatternCreate();
    const QByteArray utf8 = name.toUtf8();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(utf8.constData()));
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* set = FcFontList(nullptr, pattern, objects);
    bool found = false;
    if (set) {
        // fontconfig also ignores blanks when it compares families; a Windows
        // name only differs in case.
        for (int i = 0; i < set->nfont && !found; ++i) {
            // A face can carry several family names, for instance in different languages, so each
            // is tried until the list runs out.
            for (int n = 0;; ++n) {
                const QString family = fcString(set->fonts[i], FC_FAMILY, n);
                if (family.isEmpty()) break;
                if (family.compare(name, Qt::CaseInsensitive) == 0) {
                    found = true;
                    break;
                }
            }
        }
        FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return found;
}

// Caller holds the cache mutex.
bool familyInstalledLocked(const QString& name) {
    const QString key = name.toLower();
    auto it = cache().familyExists.constFind(key);
    if (it != cache().familyExists.cend()) return *it;
    const bool found = familyInstalledUncached(name);
    cache().familyExists.insert(key, found);
    return found;
}

// Gives back the name itself when neither it nor its alias is installed, leaving the substitution
// to fontconfig. With Tahoma absent and DejaVu Sans installed, "Tahoma" gives "DejaVu Sans". The
// cache mutex must be held.
QString chooseFamilyLocked(const QString& name) {
    if (familyInstalledLocked(name)) return name;
    const QString alias = windowsFontAlias(name);
    if (!alias.isEmpty() && familyInstalledLocked(alias)) return alias;
    return name;
}

// The caller owns the returned pattern and must destroy it.
FcPattern* facePattern(const QString& family, bool bold, bool italic) {
    FcPattern* pattern = FcPatternCreate();
    const QByteArray utf8 = family.toUtf8();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(utf8.constData()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // The configuration's rules run first, then the defaults fill what is still unset; matching
    // and sorting both expect a pattern that went through these two steps.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    return pattern;
}

// Expects a pattern prepared for rendering, since the synthetic bold and slant are added in that
// step. Values the pattern lacks keep the defaults of ResolvedFace. The pattern stays the
// caller's.
ResolvedFace faceOf(FcPattern* match) {
    ResolvedFace face;
    face.file = fcString(match, FC_FILE);
    int index = 0;
    if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) face.index = index;
    face.family = fcString(match, FC_FAMILY);
    FcBool embolden = FcFalse;
    if (FcPatternGetBool(match, FC_EMBOLDEN, 0, &embolden) == FcResultMatch) face.embolden = embolden;
    FcMatrix* matrix = nullptr;
    // Only the xy term is kept: at 0.2, a point 10 units above the baseline moves 2 units to the
    // right.
    if (FcPatternGetMatrix(match, FC_MATRIX, 0, &matrix) == FcResultMatch && matrix) face.shear = matrix->xy;
    return face;
}

ResolvedFace matchFace(const QString& family, bool bold, bool italic) {
    ResolvedFace face;
    FcPattern* pattern = facePattern(family, bold, italic);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
        face = faceOf(match);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return face;
}

// The best face for the family and style among those that hold code.
ResolvedFace matchFaceWith(const QString& family, bool bold, bool italic, char32_t code) {
    ResolvedFace face;
    FcPattern* pattern = facePattern(family, bold, italic);
    FcResult result = FcResultNoMatch;
    // The list is left untrimmed and runs from closest to farthest, so the first face with the
    // character is the best one.
    FcFontSet* sorted = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
    if (sorted) {
        for (int i = 0; i < sorted->nfont && !face.valid(); ++i) {
            FcCharSet* charset = nullptr;
            if (FcPatternGetCharSet(sorted->fonts[i], FC_CHARSET, 0, &charset) != FcResultMatch ||
                !FcCharSetHasChar(charset, FcChar32(code)))
                continue;
            // Sorted entries are the plain installed fonts; preparing merges in the request, which
            // brings the emboldening and matrix that faceOf reads.
            if (FcPattern* prepared = FcFontRenderPrepare(nullptr, pattern, sorted->fonts[i])) {
                face = faceOf(prepared);
                FcPatternDestroy(prepared);
            }
        }
        FcFontSetDestroy(sorted);
    }
    FcPatternDestroy(pattern);
    return face;
}

} // namespace

// Reads only the constant table, so it needs no lock. " arial " gives "Liberation Sans".
QString windowsFontAlias(const QString& name) {
    const QString trimmed = name.trimmed();
    for (const Alias& a : kAliases)
        if (trimmed.compare(QLatin1String(a.windowsName), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(a.standIn);
    return {};
}

// Takes the lock itself and then calls only Locked helpers: the mutex is not recursive, so calling
// resolveFontFace from here would deadlock.
bool isFontInstalled(const QString& name) {
    std::lock_guard lock(cache().mutex);
    if (familyInstalledLocked(name)) return true;
    const QString alias = windowsFontAlias(name);
    return !alias.isEmpty() && familyInstalledLocked(alias);
}

QString resolvedFontFamily(const QString& name) {
    return resolveFontFace(name, false, false).family;
}

// Asks fontconfig afresh on each call and neither reads nor fills the cache.
QStringList installedFontFamilies() {
    QSet<QString> families;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* set = FcFontList(nullptr, pattern, objects);
    if (set) {
        for (int i = 0; i < set->nfont; ++i) {
            // The first family name is the face's own; later ones are style groups.
            const QString family = fcString(set->fonts[i], FC_FAMILY, 0);
            if (!family.isEmpty()) families.insert(family);
        }
        FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    for (const Alias& a : kAliases) {
        const QString windowsName = QString::fromLatin1(a.windowsName);
        if (!families.contains(windowsName) && families.contains(QString::fromLatin1(a.standIn)))
            families.insert(windowsName);
    }
    QStringList list(families.begin(), families.end());
    // A QSet has no defined order, so the list must be sorted to be stable for display.
    std::sort(list.begin(), list.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return list;
}

ResolvedFace resolveFontFace(const QString& name, bool bold, bool italic) {
    std::lock_guard lock(cache().mutex);
    Cache& c = cache();
    // Compares the name exactly as given: "Arial" followed by "arial" misses here but still finds
    // the entry stored under "arial" below.
    if (c.lastKey && c.lastKey->bold == bold && c.lastKey->italic == italic && c.lastKey->name == name)
        return c.lastFace;
    const FaceKey key{name.trimmed().toLower(), bold, italic};
    auto it = c.faces.constFind(key);
    ResolvedFace face;
    if (it != c.faces.cend()) {
        face = *it;
    } else {
        face = matchFace(chooseFamilyLocked(name.trimmed()), bold, italic);
        // A failed match is stored too, so it is not tried again until the cache is cleared.
        c.faces.insert(key, face);
    }
    c.lastKey = FaceKey{name, bold, italic};
    c.lastFace = face;
    return face;
}

ResolvedFace resolveFallbackFace(const QString& name, bool bold, bool italic, char32_t code) {
    const QString trimmed = name.trimmed();
    const QString alias = windowsFontAlias(trimmed);
    std::lock_guard lock(cache().mutex);
    if (alias.isEmpty() || familyInstalledLocked(trimmed) || !familyInstalledLocked(alias)) return {};
    const FallbackKey key{{trimmed.toLower(), bold, italic}, code};
    auto it = cache().fallbacks.constFind(key);
    if (it != cache().fallbacks.cend()) return *it;
    ResolvedFace face = matchFaceWith(alias, bold, italic, code);
    // An invalid face is kept as well, so a character that no font holds costs one full sort per
    // name and style.
    cache().fallbacks.insert(key, face);
    return face;
}

void clearFontResolverCache() {
    std::lock_guard lock(cache().mutex);
    cache().familyExists.clear();
    cache().faces.clear();
    cache().fallbacks.clear();
    // Without this reset, resolveFontFace would go on returning the old face through its shortcut.
    cache().lastKey.reset();
    // Raised last and under the lock, so a caller that sees the new count and resolves again
    // cannot get an entry from before the clearing.
    ++cache().generation;
}

uint64_t fontResolverGeneration() {
    return cache().generation.load();
}

} // namespace platform
