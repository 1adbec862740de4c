/*
 * Checks the writing of a sample weights file: thirty pseudo-random masses determined by a seed,
 * listed in a pane and saved under a given name. The seed source is replaced by a fixture member,
 * which makes the contents predictable. Write errors are injected to show that a failed save is
 * reported and leaves the earlier file untouched.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "base/failure.h"
#include "base/result_file.h"
#include "base/text_forms.h"
#include "data/sample_file.h"
#include "data/weights_file.h"
#include "tests/support/recording_panes.h"
#include "tests/support/temp_folder.h"

namespace {

class SampleFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        TextSettings russian;
        russian.decimalSeparator = ",";
        SetTextSettings(russian);
        // The member is read at each call and not copied here, so a test can change m_seed between
        // two files.
        SetSampleSeedSource([this] { return m_seed; });
    }
    void TearDown() override {
        SetSampleSeedSource(nullptr);
        SetTextSettings(TextSettings());
    }
    TempFolder folder;
    RecordingPanes panes;
    uint32_t m_seed = 5489;
};

TEST_F(SampleFileTest, WritesThirtyMassesThatReadBackExactly) {
    WriteFile("data.txt", "5\n1\n");  // a short file is replaced entirely
    // The panes start with leftovers of an earlier search, so that the checks below show them
    // being cleared.
    panes.memo2 = {"stale"};
    panes.offerVisible = panes.allSolutionsVisible = true;
    MakeSampleFile(panes, "data.txt");
    EXPECT_TRUE(panes.memo2.empty());
    EXPECT_FALSE(panes.offerVisible);
    EXPECT_FALSE(panes.allSolutionsVisible);

    // Seed 5489 is MT19937's default seed; its first outputs are published figures
    // (3499211612, 581869302, 3890346734, ...), and each mass is the upper half of an output
    // times 900000, plus one gram: 3499211612 gives 733.252 kg.
    const std::string expected =
        "30\n733.252\n121.930\n815.213\n751.508\n114.289\n871.981\n822.039\n198.931\n"
        "569.124\n277.351\n87.787\n492.499\n250.649\n169.544\n492.194\n893.594\n861.757\n"
        "896.816\n868.400\n870.926\n141.852\n653.256\n873.534\n882.999\n861.451\n98.876\n"
        "436.839\n718.296\n720.253\n267.327\n";
    EXPECT_EQ(ReadFile("data.txt"), WithLineBreaks(expected));

    const auto listing = panes.memo1;
    ASSERT_EQ(listing.size(), 31u);
    EXPECT_EQ(listing[0], "n = 30");
    // A second set of panes receives the loader's listing, to be compared with the one made while
    // writing.
    RecordingPanes loaded;
    EXPECT_TRUE(CheckInputFile(loaded, "data.txt"));
    const CargoSet cargo = LoadCargoSet(loaded, "data.txt");
    EXPECT_EQ(loaded.memo1, listing);  // the same listing the loading makes
    // Masses are numbered from 1. The scaled output runs from 0 to 899999 grams and one gram is
    // added, which gives 0.001 to 900.000 kg. Weights are held in ten-thousandths, so
    // three-decimal masses end in 0 there, and their even total halves without remainder.
    for (int i = 1; i <= 30; ++i) {
        EXPECT_EQ(cargo.weights[static_cast<size_t>(i)] % 10, 0);
        EXPECT_GE(cargo.masses[static_cast<size_t>(i)], 0.001);
        EXPECT_LE(cargo.masses[static_cast<size_t>(i)], 900.0);
    }
    EXPECT_EQ(cargo.total, 2 * cargo.half);
}

TEST_F(SampleFileTest, TheSeedDecidesTheFile) {
    MakeSampleFile(panes, "a.txt");
    MakeSampleFile(panes, "b.txt");
    m_seed = 5490;
    MakeSampleFile(panes, "c.txt");
    EXPECT_EQ(ReadFile("a.txt"), ReadFile("b.txt"));
    EXPECT_NE(ReadFile("a.txt"), ReadFile("c.txt"));
}

TEST_F(SampleFileTest, AFileThatCannotBeCreatedLeavesTheCountLine) {
    // A folder that already holds the name makes creating the file fail.
    std::filesystem::create_directory("data.txt");
    try {
        MakeSampleFile(panes, "data.txt");
        FAIL() << "no failure";
    } catch (const CargoError& failure) {
        EXPECT_STREQ(failure.what(), "Access denied");
    }
    EXPECT_EQ(panes.memo1,
              (std::vector<std::string>{"n = 30", "результат не сохранён: Access denied"}));
}

TEST_F(SampleFileTest, AFailedRewriteLeavesTheWeightsAsTheyWere) {
    const std::string weights = "2\n1.5\n2.5\n";
    // The text is over 200 bytes long, so 50 and 100 break off in the middle and 0 fails at the
    // first byte.
    struct {
        uint64_t bytesBeforeFailure;
        int error;
        std::string message;
    } const cases[] = {
        {0, ENOSPC, "Disk Full"}, {100, ENOSPC, "Disk Full"}, {50, EIO, IoMessage(EIO)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytesBeforeFailure);
        WriteFile("data.txt", weights);
        panes = RecordingPanes();
        FailResultWritesAfter(c.bytesBeforeFailure, c.error);
        // This value stays if nothing is thrown, and then matches no expected message.
        std::string failure = "ok";
        try {
            MakeSampleFile(panes, "data.txt");
        } catch (const CargoError& raised) {
            failure = raised.what();
        }
        // An error of 0 switches the injected failure off, unlike the first case, which also has 0
        // bytes but a real error. It must happen before the next round writes its files.
        FailResultWritesAfter(0, 0);
        EXPECT_EQ(failure, c.message);
        EXPECT_EQ(ReadFile("data.txt"), weights);
        EXPECT_EQ(panes.memo1,
                  (std::vector<std::string>{"n = 30", "результат не сохранён: " + c.message}));
        size_t names = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("."))
            ++names;
        EXPECT_EQ(names, 1u);  // no partial file beside it
    }
}

}  // namespace
