#include <gtest/gtest.h>

#include "MatrizVectoresCruzada.h"
#include "WheelFixtures.h"

TEST(MatrizVectoresCruzada, PointPositionsInBothFrames) {
    TCartaData c = FixedChart(10, SpreadBodies());
    c.Planetas[3].Retrogrado = 1;
    struct { Integer point; bool asc; long double pos; bool retro; } cases[] = {
        {1, false, 5, false},  {1, true, 6, false},   {3, false, 65, true}, {3, true, 66, true},
        {13, false, 10, false}, {13, true, 12, false}, {24, false, 340, false}, {22, true, 282, false}};
    for (const auto& k : cases) {
        bool retro = true;
        Extended pos = -1;
        MatrizVectoresCruzada::GetPointPosition(c, k.point, k.asc, retro, pos);
        EXPECT_NEAR(static_cast<double>(pos), static_cast<double>(k.pos), 1e-4) << k.point << " " << k.asc;
        EXPECT_EQ(retro, k.retro) << k.point << " " << k.asc;
    }
}
