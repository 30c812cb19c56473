// The batch host as a job sees it (batch, parameter sets, parameters, log, state publisher) and
// the knowledge services, over the host model that a test sets up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ZYLTestSupport.h"
#include "batch/ZYLBatchHostModel.h"
#include "foundation/ZYLJobArena.h"
#include "platform/ZYLBatchHost.h"
#include "platform/ZYLKnowledgeDirectoryServices.h"

namespace {

using ZYLHost::BatchSetup;
using ZYLHost::ScopedJob;
using ZYLTest::ScopedEnv;

// Brings a BSTR back to UTF-8, so that expected values can be written as plain string literals.
std::string Text(BSTR text) {
    ZYLUnicodeString utf8;
    utf8.BuildFromBSTR(text);
    return utf8.Utf8();
}

// The value of a parameter through the interfaces, or nothing when it cannot be had.
std::optional<std::string> ValueOf(ZYLIABatchParameters* set, const char* name) {
    // Neither this BSTR nor the one from GetValue is freed here. They go when the job ends, which
    // EndJobReleasesEverythingHandedOut checks by the arena count.
    BSTR bstrName = ZYLUnicodeString(name).ConvertToBSTR();
    ZYLIABatchParameter* parameter = nullptr;
    // A negative status means failure, and the out pointer must then be null. Returning nullopt
    // keeps a missing parameter apart from one whose value is empty.
    if (set->GetParameter(bstrName, &parameter) < 0) {
        EXPECT_EQ(parameter, nullptr);
        return std::nullopt;
    }
    BSTR value = nullptr;
    EXPECT_GE(parameter->GetValue(&value), 0);
    return Text(value);
}

std::vector<std::string> Items(const ZYLListValZYLUnicodeString& list) {
    std::vector<std::string> items;
    // Positions run from 1 to Size() inclusive; list[0] throws std::out_of_range.
    for (int i = 1; i <= list.Size(); ++i) items.push_back(list[i].Utf8());
    return items;
}

TEST(BatchHostTest, ParametersOfBothSets) {
    BatchSetup setup;
    // The escapes are the UTF-8 bytes of two accented letters. A hex escape takes in all hex
    // digits that follow it, so the text after one must not begin with 0-9 or a-f unless the
    // literal is split.
    setup.input = ZYLHost::ParameterMap{{"PathsNumber", "2"},
                                        {"InputDirectories1", "C:\\d\xC3\xA9j\xC3\xA0"},
                                        {"InputOverwrite", ""}};
    setup.output = ZYLHost::ParameterMap{{"OutputFilename", "idx"}};
    ScopedJob job(setup);

    ZYLIABatch* batch = GetBatchAccess();
    ASSERT_NE(batch, nullptr);
    ZYLIABatchParameters* input = nullptr;
    ZYLIABatchParameters* output = nullptr;
    // Fatal checks from here to the null tests, since both pointers are dereferenced below.
    ASSERT_GE(batch->GetInputParameters(&input), 0);
    ASSERT_GE(batch->GetOutputParameters(&output), 0);
    ASSERT_NE(input, nullptr);
    ASSERT_NE(output, nullptr);

    EXPECT_EQ(ValueOf(input, "PathsNumber"), "2");
    // The value goes from UTF-8 into a BSTR and back, so a conversion that loses non-ASCII
    // characters fails here.
    EXPECT_EQ(ValueOf(input, "InputDirectories1"), "C:\\d\xC3\xA9j\xC3\xA0");
    // A parameter with an empty value is found and succeeds, unlike the missing name on the next
    // line.
    EXPECT_EQ(ValueOf(input, "InputOverwrite"), "");
    EXPECT_EQ(ValueOf(input, "InputDirectories2"), std::nullopt);
    EXPECT_EQ(ValueOf(input, "pathsnumber"), std::nullopt);     // names are case-sensitive
    EXPECT_EQ(ValueOf(input, "OutputFilename"), std::nullopt);  // sets are apart
    EXPECT_EQ(ValueOf(output, "OutputFilename"), "idx");

    // Every GetValue stores a value, and asking again hands out the same objects.
    BSTR name = ZYLUnicodeString("PathsNumber").ConvertToBSTR();
    ZYLIABatchParameter* first = nullptr;
    ZYLIABatchParameter* again = nullptr;
    ASSERT_GE(input->GetParameter(name, &first), 0);
    ASSERT_GE(input->GetParameter(name, &again), 0);
    // Compares the pointers, not the values: a second lookup must give the identical object.
    EXPECT_EQ(first, again);
    BSTR one = nullptr;
    BSTR two = nullptr;
    first->GetValue(&one);
    first->GetValue(&two);
    EXPECT_EQ(Text(one), "2");
    EXPECT_EQ(Text(two), "2");
    ZYLIABatchParameters* inputAgain = nullptr;
    batch->GetInputParameters(&inputAgain);
    // The set itself is also the same object when the batch is asked twice.
    EXPECT_EQ(inputAgain, input);

    // No place for the answer is a failure, not a crash.
    EXPECT_LT(batch->GetInputParameters(nullptr), 0);
    EXPECT_LT(input->GetParameter(name, nullptr), 0);
    EXPECT_LT(first->GetValue(nullptr), 0);
    ZYLIABatchParameter* unnamed = nullptr;
    // A null name fails and leaves the answer null, the same outcome as an unknown name.
    EXPECT_LT(input->GetParameter(nullptr, &unnamed), 0);
    EXPECT_EQ(unnamed, nullptr);
}

TEST(BatchHostTest, WhatTheSetupWithholdsCannotBeHad) {
    {
        BatchSetup setup;
        // nullopt withholds the whole set, so the getter itself fails. The output set keeps its
        // default and can still be had, as can the state publisher.
        setup.input = std::nullopt;
        ScopedJob job(setup);
        ZYLIABatch* batch = GetBatchAccess();
        ASSERT_NE(batch, nullptr);
        ZYLIABatchParameters* input = nullptr;
        ZYLIABatchParameters* output = nullptr;
        EXPECT_LT(batch->GetInputParameters(&input), 0);
        EXPECT_EQ(input, nullptr);
        EXPECT_GE(batch->GetOutputParameters(&output), 0);
        EXPECT_NE(output, nullptr);
        EXPECT_NE(ZYLBatStatePub::GetStatePub(), nullptr);
    }
    {
        BatchSetup setup;
        setup.output = std::nullopt;
        ScopedJob job(setup);
        ZYLIABatchParameters* output = nullptr;
        // GetBatchAccess() is dereferenced unchecked, which relies on a default setup having a
        // current batch.
        EXPECT_LT(GetBatchAccess()->GetOutputParameters(&output), 0);
        EXPECT_EQ(output, nullptr);
    }
    {
        BatchSetup setup;
        // With these flags off a job is running, yet both accessors return null, so code under
        // test must be ready for null inside a job too.
        setup.hasCurrentBatch = false;
        setup.hasStatePublisher = false;
        ScopedJob job(setup);
        EXPECT_EQ(GetBatchAccess(), nullptr);
        EXPECT_EQ(ZYLBatStatePub::GetStatePub(), nullptr);
    }
    // Outside a job there is neither.
    EXPECT_EQ(GetBatchAccess(), nullptr);
    EXPECT_EQ(ZYLBatStatePub::GetStatePub(), nullptr);
}

TEST(BatchHostTest, BeginJobReplacesTheRunningJobAndKeepsItsOwnCopyOfTheSetup) {
    {
        BatchSetup first;
        first.input = ZYLHost::ParameterMap{{"PathsNumber", "1"}};
        // BeginJob is called directly, because a ScopedJob would end the job with the block and
        // the second BeginJob would find none running.
        ZYLHost::BeginJob(first);
    }
    ZYLBatUtil::PutInLog("from the first job\n");
    {
        BatchSetup second;
        second.input = ZYLHost::ParameterMap{{"PathsNumber", "7"}};
        ZYLHost::BeginJob(second);
    }  // the setup object is gone, the job is not
    // The first job's line is gone although EndJob was not called: beginning a job empties the
    // captured log.
    EXPECT_EQ(ZYLHost::CapturedLog(), "");
    ZYLIABatchParameters* input = nullptr;
    ASSERT_GE(GetBatchAccess()->GetInputParameters(&input), 0);
    EXPECT_EQ(ValueOf(input, "PathsNumber"), "7");
    // No ScopedJob guards this test, so the job has to be ended by hand or it would still be
    // running in the tests after it.
    ZYLHost::EndJob();
    EXPECT_EQ(GetBatchAccess(), nullptr);
}

TEST(BatchHostTest, LogIsFormattedOrAppendedUnchangedAndReachesTheSink) {
    ScopedJob job(BatchSetup{});
    std::vector<std::string> pieces;
    // The sink holds a reference to the local vector. It receives a string_view, so the text is
    // copied into a string before it is kept.
    ZYLHost::SetLogSink([&](std::string_view text) { pieces.emplace_back(text); });

    ZYLBatUtil::PutInLog("ERROR : ");
    ZYLBatUtil::PutInLog("%d directories in %s\n", 3, "C:\\x");
    ZYLBatUtil::PutInLog(ZYLUnicodeString("100% %s %d"));  // the string form formats nothing
    ZYLBatUtil::PutInLog("\n");
    // With its brackets the formatted text is 3002 characters long, so a formatter that cuts at a
    // smaller fixed buffer would fail the comparisons below.
    const std::string longText(3000, 'z');
    ZYLBatUtil::PutInLog("[%s]", longText.c_str());
    // Removes the sink before the vector it refers to is destroyed; a later log call would
    // otherwise write through a dangling reference.
    ZYLHost::SetLogSink({});

    EXPECT_EQ(ZYLHost::CapturedLog(),
              "ERROR : 3 directories in C:\\x\n100% %s %d\n[" + longText + "]");
    // The five calls give five pieces. Text is passed on call by call and is not gathered into
    // lines: "ERROR : " arrives alone, without a newline.
    EXPECT_EQ(pieces, (std::vector<std::string>{"ERROR : ", "3 directories in C:\\x\n",
                                                "100% %s %d", "\n", "[" + longText + "]"}));
    // The cast selects the format-string form, which must report a null format as a failure.
    EXPECT_LT(ZYLBatUtil::PutInLog(static_cast<const char*>(nullptr)), 0);
}

TEST(BatchHostTest, StatesAreCapturedAndReachTheSink) {
    ScopedJob job(BatchSetup{});
    std::vector<int> sunk;
    ZYLHost::SetStateSink([&](int state) { sunk.push_back(state); });
    ZYLBatStatePub* publisher = ZYLBatStatePub::GetStatePub();
    ASSERT_NE(publisher, nullptr);
    publisher->PublishState(1);
    publisher->PublishState(100);
    // The sink refers to the local vector and so must be removed before the test returns.
    ZYLHost::SetStateSink({});
    EXPECT_EQ(ZYLHost::CapturedStates(), (std::vector<int>{1, 100}));
    EXPECT_EQ(sunk, (std::vector<int>{1, 100}));
    ZYLHost::ClearCaptured();
    EXPECT_TRUE(ZYLHost::CapturedStates().empty());
}

TEST(BatchHostTest, CaptureWorksOutsideAJobAndCanBeSwitchedOff) {
    // Captured text can still be read after a job has ended, so an earlier test's log may remain.
    // Ending any job and clearing the capture gives a known start.
    ZYLHost::EndJob();
    ZYLHost::ClearCaptured();
    ZYLBatUtil::PutInLog("outside\n");
    EXPECT_EQ(ZYLHost::CapturedLog(), "outside\n");

    std::string sunk;
    ZYLHost::SetLogSink([&](std::string_view text) { sunk.append(text); });
    // Switching capture off stops the keeping of text but not the sink, which still receives "not
    // kept\n".
    ZYLHost::SetCapture(false);
    ZYLBatUtil::PutInLog("not kept\n");
    // A publisher is constructed directly, since GetStatePub returns null outside a job.
    ZYLBatStatePub().PublishState(5);
    // The capture switch is shared state that outlives this test, so it has to be turned on again
    // for the tests that read captured text.
    ZYLHost::SetCapture(true);
    ZYLHost::SetLogSink({});
    EXPECT_EQ(ZYLHost::CapturedLog(), "outside\n");
    EXPECT_TRUE(ZYLHost::CapturedStates().empty());
    EXPECT_EQ(sunk, "not kept\n");
    ZYLHost::ClearCaptured();
}

// A long-running host must not grow: everything handed out goes when the job ends (the sanitizer
// build checks the objects, the arena count checks the BSTRs).
TEST(BatchHostTest, EndJobReleasesEverythingHandedOut) {
    BatchSetup setup;
    setup.input = ZYLHost::ParameterMap{{"PathsNumber", "1"}, {"InputDirectories1", "/d"}};
    setup.output = ZYLHost::ParameterMap{{"OutputDirectory", "default"}};
    // One setup serves all the runs; the job made from it begins and ends within one pass of the
    // loop. The fatal checks inside stop at the first bad run instead of reporting thousands.
    for (int run = 0; run < 10000; ++run) {
        ScopedJob job(setup);
        ZYLIABatchParameters* input = nullptr;
        ZYLIABatchParameters* output = nullptr;
        GetBatchAccess()->GetInputParameters(&input);
        GetBatchAccess()->GetOutputParameters(&output);
        ASSERT_EQ(ValueOf(input, "InputDirectories1"), "/d");
        ASSERT_EQ(ValueOf(output, "OutputDirectory"), "default");
        ZYLBatUtil::PutInLog("run\n");
    }
    // Checked after the last ScopedJob is gone; while a job is running the count may rightly be
    // above zero.
    EXPECT_EQ(ZYLJobArena::Count(), 0u);
    EXPECT_EQ(ZYLHost::CapturedLog(), "run\n");  // each job starts a fresh log
}

TEST(KnowledgeServicesTest, KnowledgePathsFromTheSetupWhenItNamesThem) {
    BatchSetup setup;
    // The setup's answer is passed on as it stands: status 3 is returned and the empty entry is
    // kept, whereas empty entries from the environment are dropped.
    setup.knowledgePaths = ZYLHost::KnowledgePathsAnswer{3, {"", "C:\\k"}};
    ScopedJob job(setup);
    ScopedEnv env("ZYLKnowledgePath", std::string("/ignored"));
    ZYLListValZYLUnicodeString list;
    // The entry already in the list must stay in front, because the call appends and does not
    // clear.
    list.Append("before");
    EXPECT_EQ(ZYLKnowledgeDirectoryServices::GetListOfKnowledgePathes(list, 1, 0), 3);
    EXPECT_EQ(Items(list), (std::vector<std::string>{"before", "", "C:\\k"}));
}

TEST(KnowledgeServicesTest, KnowledgePathsFromTheEnvironmentOtherwise) {
    // "/k1;;/k 2 ;" gives two entries: the empty ones are dropped, while the blank at the end of
    // "/k 2 " is kept. A variable holding nothing but separators succeeds with no entries; an
    // unset one returns -1.
    const struct {
        std::optional<std::string> value;
        int status;
        std::vector<std::string> entries;
    } cases[] = {
        {std::string("/k1;;/k 2 ;"), 0, {"/k1", "/k 2 "}},
        {std::string(";C:\\k\\"), 0, {"C:\\k\\"}},
        {std::string(";;"), 0, {}},
        {std::nullopt, -1, {}},
    };
    // The first pass runs with no job, the second inside a job whose setup names no knowledge
    // paths. Both must fall back to the environment.
    for (bool inJob : {false, true}) {
        if (inJob) ZYLHost::BeginJob(BatchSetup{});
        for (const auto& c : cases) {
            ScopedEnv env("ZYLKnowledgePath", c.value);
            // A new list for each case, since the call appends to what it is given.
            ZYLListValZYLUnicodeString list;
            EXPECT_EQ(ZYLKnowledgeDirectoryServices::GetListOfKnowledgePathes(list, 1, 0),
                      c.status);
            EXPECT_EQ(Items(list), c.entries) << c.value.value_or("(unset)");
        }
        // Also reached on the pass that began no job, so EndJob must accept that none is running.
        ZYLHost::EndJob();
    }
}

TEST(KnowledgeServicesTest, BuildPathSettingComesFromTheSetup) {
    // The old text makes the check meaningful: a failing call has to null the string, not leave it
    // as it was. No job is running yet.
    ZYLUnicodeString text("stale");
    EXPECT_LT(ZYLKnowledgeDirectoryServices::GetContentOfZYLKnowledgeBuildPathSetting(text, 0), 0);
    EXPECT_TRUE(text.IsNull());
    {
        BatchSetup setup;
        // The second setting shows that the lookup goes by name. The value comes back as one text,
        // not split at its semicolon.
        setup.settings = {{"KnowledgeBuildPath", "C:\\b1;C:\\b2"}, {"Other", "x"}};
        ScopedJob job(setup);
        EXPECT_EQ(ZYLKnowledgeDirectoryServices::GetContentOfZYLKnowledgeBuildPathSetting(text, 0),
                  0);
        EXPECT_EQ(text.Utf8(), "C:\\b1;C:\\b2");
    }
    {
        BatchSetup setup;
        setup.settings = {{"Other", "x"}};
        ScopedJob job(setup);
        // Filled again because the block before may have left it in any state, and this failure
        // must clear it by itself.
        text = "stale";
        EXPECT_LT(ZYLKnowledgeDirectoryServices::GetContentOfZYLKnowledgeBuildPathSetting(text, 0),
                  0);
        EXPECT_TRUE(text.IsNull());
    }
}

}  // namespace
