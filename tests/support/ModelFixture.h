#pragma once
// A fresh set of the model's program-wide instances for every test.
#include <gtest/gtest.h>

#include <cstdint>

#include "model/Globals.h"
#include "model/ModelHooks.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "model/SelectionServices.h"

namespace testsupport {

class ModelFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        model::installModelHooks({});
        model::resetSelectionServices();
        model::createModelGlobals();
    }
    void TearDown() override {
        model::destroyModelGlobals();
        model::installModelHooks({});
        model::resetSelectionServices();
    }

    // Appends an object of that kind and group to the current job.
    static TQVObject* addObject(uint8_t kind, int32_t groupId = 0) {
        auto o = std::make_unique<TQVObject>();
        o->Kind = kind;
        o->GroupId = groupId;
        return CurrentJob->AddObject(std::move(o));
    }
};

} // namespace testsupport
