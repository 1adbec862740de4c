#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "base/failure.h"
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
        SetSampleSeedSource([this] { return m_seed; });
    }
    void TearDown() override {
        SetSampleSeedSource(nullptr);
        SetTextSettings(TextSettings());
    }
    TempFolder folder;
    RecordingPanes panes;
    uint32_t m_seed = 12345;
};

TEST_F(SampleFileTest, WritesThirtyMassesThatReadBackExactly) {
    WriteFile("data.txt", "5\n1\n");  // a short file is replaced entirely
    panes.memo2 = {"stale"};
    panes.offerVisible = panes.allSolutionsVisible = true;
    MakeSampleFile(panes, "data.txt");
    EXPECT_TRUE(panes.memo2.empty());
    EXPECT_FALSE(panes.offerVisible);
    EXPECT_FALSE(panes.allSolutionsVisible);

    // The draws: the upper half of each MT19937 output times 900000.
    std::mt19937 generator(12345);
    std::string expected = "30\n";
    for (int i = 0; i < 30; ++i) {
        const uint64_t r = (static_cast<uint64_t>(generator()) * 900000u) >> 32;
        char text[16];
        std::snprintf(text, sizeof text, "%llu.%03llu\n",
                      static_cast<unsigned long long>((r + 1) / 1000),
                      static_cast<unsigned long long>((r + 1) % 1000));
        expected += text;
    }
    EXPECT_EQ(ReadFile("data.txt"), expected);

    const auto listing = panes.memo1;
    ASSERT_EQ(listing.size(), 31u);
    EXPECT_EQ(listing[0], "n = 30");
    RecordingPanes loaded;
    EXPECT_TRUE(CheckInputFile(loaded, "data.txt"));
    const CargoSet cargo = LoadCargoSet(loaded, "data.txt");
    EXPECT_EQ(loaded.memo1, listing);  // the same listing the loading makes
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
    m_seed = 12346;
    MakeSampleFile(panes, "c.txt");
    EXPECT_EQ(ReadFile("a.txt"), ReadFile("b.txt"));
    EXPECT_NE(ReadFile("a.txt"), ReadFile("c.txt"));
}

TEST_F(SampleFileTest, AFileThatCannotBeCreatedLeavesTheCountLine) {
    std::filesystem::create_directory("data.txt");
    try {
        MakeSampleFile(panes, "data.txt");
        FAIL() << "no failure";
    } catch (const CargoError& failure) {
        EXPECT_STREQ(failure.what(), "Access denied");
    }
    EXPECT_EQ(panes.memo1, std::vector<std::string>{"n = 30"});
}

}  // namespace
