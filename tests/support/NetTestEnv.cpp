// Linked into the test programs that make requests: nothing leaves loopback.
#include <gtest/gtest.h>

#include "HttpClient.h"

namespace {
class SoloLoopback : public testing::Environment {
public:
    void SetUp() override {
        HttpClient::Inicializar();
        HttpClient::SetSoloLoopback(true);
    }
};
testing::Environment* const g_env = testing::AddGlobalTestEnvironment(new SoloLoopback);
}  // namespace
