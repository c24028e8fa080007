#pragma once
// The distance between two neighbouring lines of the easy layout: constant,
// proportional or typographic line spacing, times a layout factor.
#include <QString>
#include <cstdint>

struct TEasyLayoutMetric {
    uint8_t kind = 0;        // 0 fixed height, 1 average of two values, 2 average of two font line heights
    int32_t fixedHeight = 0; // kind 0, plate units
    int32_t firstValue = 0;  // kind 1: first height; kind 2: character size of the first line
    int32_t secondValue = 0; // kind 1: second height; kind 2: character size of the second line
    QString firstFont;       // kind 2
    QString secondFont;      // kind 2
    bool firstIsEngravingFont = false;
    bool secondIsEngravingFont = false;
    double factor = 1.0;
};

// The line height in plate units; 0 for an unknown kind.
int32_t EasyLayoutLineHeight(const TEasyLayoutMetric& metric);
