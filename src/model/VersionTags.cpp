/*
 * Translates version tag texts to tag numbers and back, and picks the picture layout for a number.
 * The numbered texts sit in one array whose order gives the number, while the current tag is kept
 * outside it and handled separately in both directions. A known text therefore survives the trip
 * to its number and back, and an empty text comes back as the current tag.
 */
#include "model/VersionTags.h"

#include <array>

namespace model {

const QString kCurrentVersionTagText = QStringLiteral("VANOR/QV3.0/BUILD-405");
// Has to equal entry 33 of kTags, or versionTagNumber no longer gives kTag403Number for it.
const QString kTag403Text = QStringLiteral("VANOR/QV3.0/BUILD-403");
// Has to equal entry 29 of kTags, to agree with kExportTagNumber.
const QString kExportTagText = QStringLiteral("VANOR/QV2.0/BUILD327");

namespace {

// Tag n stands at index n - 1. Moving or inserting an entry renumbers the ones after it and shifts
// them against the TagSet ranges and the limits in pictureLayout.
constexpr std::array<const char*, kNumberedTagCount> kTags = {"V1.0/GD115",
                                                              "V1.0/GD124",
                                                              "V1.0/GD126",
                                                              "V1.0/GD128",
                                                              "V1.0/GD137",
                                                              "V1.0/GD166",
                                                              "V1.0/GD171",
                                                              "V1.5/BUILD181",
                                                              "V1.5/BUILD194",
                                                              "V1.5/BUILD195",
                                                              "SE/BUILD224",
                                                              "SE/BUILD238",
                                                              "SE/BUILD242",
                                                              "SE/BUILD254",
                                                              "V2.0/BUILD257",
                                                              "QV2.0/BUILD260",
                                                              "QV2.0/BUILD279",
                                                              "QV2.0/BUILD281",
                                                              "VANOR/QV2.0/BUILD290",
                                                              "VANOR/QV2.0/BUILD299",
                                                              "VANOR/QV2.0/BUILD300",
                                                              "VANOR/QV2.0/BUILD303",
                                                              "VANOR/QV2.0/BUILD308",
                                                              "VANOR/QV2.0/BUILD314",
                                                              "VANOR/QV2.0/BUILD319",
                                                              "VANOR/QV2.0/BUILD321",
                                                              "VANOR/QV2.0/BUILD323",
                                                              "VANOR/QV2.0/BUILD326",
                                                              "VANOR/QV2.0/BUILD327",
                                                              "VANOR/QV3.0/BUILD-400",
                                                              "VANOR/QV3.0/BUILD-401",
                                                              "VANOR/QV3.0/BUILD-402",
                                                              "VANOR/QV3.0/BUILD-403",
                                                              "VANOR/QV3.0/BUILD-404"};

} // namespace

QString versionTagText(int number) {
    // Number 1 reads index 0 and number 34 reads index 33; the range test keeps 0 and negative
    // numbers away from the array.
    if (number >= 1 && number <= kNumberedTagCount) return QString::fromLatin1(kTags[size_t(number - 1)]);
    if (number == kCurrentTagNumber) return kCurrentVersionTagText;
    return QString();
}

int versionTagNumber(const QString& tag) {
    // An empty text counts as current, which leaves 0 to mean a text that matches nothing.
    if (tag.isEmpty()) return kCurrentTagNumber;
    for (int i = 0; i < kNumberedTagCount; ++i)
        if (tag == QLatin1String(kTags[size_t(i)])) return i + 1;
    return tag == kCurrentVersionTagText ? kCurrentTagNumber : 0;
}

PictureLayout pictureLayout(int tagNumber) {
    // The limits are tested upwards: 21 gives Oldest, 22 gives NoReserved, 32 and 35 give
    // ReservedByte. The 0 of an unknown tag also lands in Oldest, so a caller has to sort that
    // case out beforehand.
    if (tagNumber <= 21) return PictureLayout::Oldest;
    if (tagNumber <= 31) return PictureLayout::NoReserved;
    return PictureLayout::ReservedByte;
}

} // namespace model
