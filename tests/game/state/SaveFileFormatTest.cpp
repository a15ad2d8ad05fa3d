#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/game/state/SaveFixtures.h"

using testfix::ReadFixture;
using testfix::ReferenceState;

namespace {

// Diagnoses a mismatch by member instead of one opaque "not the same".
void ExpectSame(const SaveData& got, const SaveData& want) {
    if (got.SameAs(want)) return;
    ADD_FAILURE() << "save data differs:\n got " << got.ToJson().dump().substr(0, 2000) << "\nwant "
                  << want.ToJson().dump().substr(0, 2000);
}

TEST(SaveFileFormat, ReadsWhatTheDotNetFormatterWrites) {
    SaveData got;
    std::string error;
    ASSERT_TRUE(SaveData::FromNrbf(ReadFixture("formatter-reference.sav"), got, error)) << error;
    ExpectSame(got, ReferenceState());
}

TEST(SaveFileFormat, WritesByteForByteWhatTheFormatterWrites) {
    std::string ours = ReferenceState().ToNrbf();
    std::string theirs = ReadFixture("formatter-reference.sav");
    ASSERT_EQ(ours.size(), theirs.size());
    for (std::size_t k = 0; k < ours.size(); ++k)
        ASSERT_EQ(static_cast<int>(static_cast<unsigned char>(ours[k])),
                  static_cast<int>(static_cast<unsigned char>(theirs[k])))
            << "first difference at byte " << k;
}

} // namespace
