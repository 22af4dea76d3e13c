// Carries of coordinate and zone fields at the ends of their ranges.
#include <gtest/gtest.h>

#include "GeoDmsSpin.h"

namespace {

// Checks how coordinate and zone fields are clamped and how a step carries into the next field.
// GeoDmsSpin changes its arguments in place, so each case copies its input to locals, runs one
// call and compares the outcome. TDms holds degrees, minutes and seconds together so that one
// comparison covers the three.
struct TDms {
    int D, M, S;
    bool operator==(const TDms&) const = default;
};
// Declared in the namespace of TDms so that gtest finds it by argument-dependent lookup and prints
// readable values on failure.
std::ostream& operator<<(std::ostream& o, const TDms& v) {
    return o << v.D << " " << v.M << " " << v.S;
}

TEST(GeoDmsSpin, Clamps) {
    const struct {
        bool lat;
        TDms entra, sale;
    } casos[] = {
        {true, {90, 30, 15}, {90, 0, 0}},    {true, {95, -1, 75}, {90, 0, 0}},
        {true, {-5, 60, -2}, {0, 59, 0}},    {false, {179, 59, 59}, {179, 59, 59}},
        {false, {181, 10, 10}, {180, 0, 0}},
    };
    // Reaching the degree limit clears the rest: 90 30 15 becomes 90 0 0. Below it each field is
    // clamped by itself, so -5 60 -2 becomes 0 59 0.
    for (const auto& c : casos) {
        TDms v = c.entra;
        (c.lat ? GeoDmsSpin::ClampLatDms : GeoDmsSpin::ClampLonDms)(v.D, v.M, v.S);
        EXPECT_EQ(v, c.sale) << c.entra;
    }
    // Zone minutes are not cleared at the limit: 15:60 ends at 14:59.
    int h = 15, m = 60;
    GeoDmsSpin::ClampTzHM(h, m);
    EXPECT_EQ(h, 14);
    EXPECT_EQ(m, 59);
    h = -13, m = -1;
    GeoDmsSpin::ClampTzHM(h, m);
    EXPECT_EQ(h, -12);
    EXPECT_EQ(m, 0);
}

TEST(GeoDmsSpin, SecondsAndMinutesCarry) {
    const struct {
        const char* caso;
        int max;
        TDms entra;
        int anterior;
        bool arriba;
        TDms sale;
    } segundos[] = {
        {"up into the latitude limit", 90, {89, 59, 59}, 59, true, {90, 0, 0}},
        {"down at 0 stays 0", 180, {0, 0, 0}, 0, false, {0, 0, 0}},
        {"up carries a minute", 180, {10, 20, 59}, 59, true, {10, 21, 0}},
        {"down borrows a degree", 180, {10, 0, 0}, 0, false, {9, 59, 59}},
        {"a 0 that came from 59 counts as 59", 90, {5, 5, 0}, 59, true, {5, 6, 0}},
        {"a 59 that came from 0 counts as 0", 90, {5, 5, 59}, 0, false, {5, 4, 59}},
        {"up at the limit stays there", 180, {180, 0, 59}, 59, true, {180, 0, 0}},
    };
    // The seconds may arrive already wrapped by the control, so the previous value decides: 5 5 0
    // that came from 59 steps up to 5 6 0, not to 5 5 1.
    for (const auto& c : segundos) {
        TDms v = c.entra;
        GeoDmsSpin::StepSeconds(c.max, v.D, v.M, c.anterior, c.arriba, v.S);
        EXPECT_EQ(v, c.sale) << c.caso;
    }

    const struct {
        int max;
        TDms entra;
        bool arriba;
        TDms sale;
    } minutos[] = {
        {90, {10, 59, 30}, true, {11, 0, 30}},  {90, {90, 0, 0}, true, {90, 0, 0}},
        {180, {10, 0, 30}, false, {9, 59, 30}}, {180, {0, 0, 30}, false, {0, 0, 30}},
        {90, {89, 59, 30}, true, {90, 0, 0}},
    };
    // Seconds survive a minute carry (10 59 30 becomes 11 0 30) except on reaching the limit,
    // where 89 59 30 becomes 90 0 0.
    for (const auto& c : minutos) {
        TDms v = c.entra;
        GeoDmsSpin::StepMinutes(c.max, v.D, v.M, 0, c.arriba, v.S);
        EXPECT_EQ(v, c.sale) << c.entra;
    }
}

TEST(GeoDmsSpin, TenthsCarryAndStayWithinTheLimit) {
    const struct {
        int max;
        TDms entra;
        int t, anterior;
        bool arriba;
        TDms sale;
        int tSale;
    } casos[] = {
        {90, {10, 20, 30}, 9, 9, true, {10, 20, 31}, 0},
        {90, {10, 59, 59}, 9, 9, true, {11, 0, 0}, 0},
        {90, {10, 0, 0}, 0, 0, false, {9, 59, 59}, 9},
        {180, {0, 0, 0}, 0, 0, false, {0, 0, 0}, 0},
        {90, {89, 59, 59}, 9, 9, true, {90, 0, 0}, 0},
        {90, {90, 0, 0}, 0, 0, true, {90, 0, 0}, 0},
        {90, {10, 20, 30}, 4, 3, true, {10, 20, 30}, 5},
    };
    // A carry can run through each field: 10 59 59.9 up gives 11 0 0.0. Away from the wrap the
    // step starts from the current tenth, so 4 that came from 3 gives 5.
    for (const auto& c : casos) {
        TDms v = c.entra;
        int t = c.t;
        GeoDmsSpin::StepTenths(c.max, v.D, v.M, c.anterior, c.arriba, t, v.S);
        EXPECT_EQ(v, c.sale) << c.entra << " ." << c.t;
        EXPECT_EQ(t, c.tSale) << c.entra << " ." << c.t;
    }
}

TEST(GeoDmsSpin, ZoneMinutesCarryByTheHoursNumber) {
    const struct {
        int h, m;
        bool arriba;
        int hSale, mSale;
    } casos[] = {
        {14, 59, true, 14, 59},   {-3, 59, true, -2, 0},   {5, 0, false, 4, 59},
        {-11, 0, false, -12, 59}, {-12, 0, false, -12, 0}, {13, 59, true, 14, 0},
    };
    // The carry follows the hours number, not the time: -3:59 up gives -2:00, and -11:00 down
    // gives -12:59.
    for (const auto& c : casos) {
        int h = c.h, m = c.m;
        GeoDmsSpin::StepTzMinutes(h, m, c.arriba);
        EXPECT_EQ(h, c.hSale) << c.h << ":" << c.m;
        EXPECT_EQ(m, c.mSale) << c.h << ":" << c.m;
    }
}

}  // namespace
