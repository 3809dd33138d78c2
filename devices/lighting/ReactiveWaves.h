// Wave fronts of the reactive light effects over a matrix of Columns columns: four bitmaps, one
// byte per column, bit r set where row r holds a front. Each bitmap moves its fronts one column
// and one row per spread: a left and up, b right and up, c right and down, d left and down.
// Bits shifted past the byte are lost; rows below the device's last row hold fronts that have
// left it.
#pragma once

#include <cstdint>
#include <cstring>

template <int Columns>
struct ReactiveWaves {
    uint8_t a[Columns] = {};
    uint8_t b[Columns] = {};
    uint8_t c[Columns] = {};
    uint8_t d[Columns] = {};

    // Starts fronts in every direction at column.
    void Seed(int column, uint8_t rows)
    {
        if (column < 0 || column >= Columns) return;
        a[column] |= rows;
        b[column] |= rows;
        c[column] |= rows;
        d[column] |= rows;
    }

    uint8_t Fronts(int column) const
    {
        return column >= 0 && column < Columns ? static_cast<uint8_t>(a[column] | b[column] | c[column] | d[column]) : 0;
    }

    // Every new value comes from the old ones.
    void Spread()
    {
        uint8_t oldA[Columns], oldB[Columns], oldC[Columns], oldD[Columns];
        std::memcpy(oldA, a, Columns);
        std::memcpy(oldB, b, Columns);
        std::memcpy(oldC, c, Columns);
        std::memcpy(oldD, d, Columns);
        const int last = Columns - 1;
        for (int col = 0; col < Columns; ++col) {
            a[col] = static_cast<uint8_t>((oldA[col] >> 1) | (col < last ? oldA[col + 1] : 0));
            b[col] = static_cast<uint8_t>((oldB[col] >> 1) | (col > 0 ? oldB[col - 1] : 0));
            c[col] = static_cast<uint8_t>((oldC[col] << 1) | (col > 0 ? oldC[col - 1] : 0));
            d[col] = static_cast<uint8_t>((oldD[col] << 1) | (col < last ? oldD[col + 1] : 0));
        }
    }

    // Only the sideways fronts stay, moving one column along their row: b right, d left.
    void SpreadSideways()
    {
        std::memset(a, 0, Columns);
        std::memset(c, 0, Columns);
        std::memmove(b + 1, b, Columns - 1);
        b[0] = 0;
        std::memmove(d, d + 1, Columns - 1);
        d[Columns - 1] = 0;
    }

    void Clear()
    {
        std::memset(a, 0, Columns);
        std::memset(b, 0, Columns);
        std::memset(c, 0, Columns);
        std::memset(d, 0, Columns);
    }
};
