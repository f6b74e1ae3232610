/*
 * Plays the game's side of two services in simulated time: asking for consent and claiming a daily
 * prize. Answers come later than the calls that ask for them, so a test makes a request, lets the
 * runtime run for some seconds and compares a list of short texts, filled by its callbacks, with
 * the expected order. The consent tests steer the simulated service through its fields and
 * scripted errors. The calendar tests set the date through today and read or overwrite the key
 * store, where the calendar keeps its place between openings.
 */
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/services/calendar/DailyRewardCalendar.h"
#include "platform/services/consent/SimulatedConsent.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace platform {
namespace {

// The game's consent flow: update, load the form when required, show it, hear the dismissal.
class ConsentTest : public ::testing::Test {
protected:
    // A step starts from the callback of the one before, so the chain needs time to pass; the two
    // seconds at the end cover update, load and dismissal. An error, or a status other than
    // Required, ends the chain early, and steps then shows how far it got.
    void RunFlow(const ConsentRequestParameters& parameters = {}) {
        consent.RequestConsentInfoUpdate(parameters, [this](const MaybeConsentError& error) {
            if (error) return Note("update error", *error);
            steps.push_back(std::string("status ") + ConsentStatusName(consent.Status()));
            if (consent.Status() != ConsentStatus::Required) return;
            consent.LoadConsentForm([this](std::shared_ptr<ConsentForm> form, const MaybeConsentError& loadError) {
                if (!form) return Note("load error", *loadError);
                steps.push_back("form loaded");
                form->Show([this](const MaybeConsentError& dismissError) {
                    if (dismissError) return Note("dismiss error", *dismissError);
                    steps.push_back("dismissed");
                });
            });
        });
        runtime.RunSeconds(2.0);
    }
    void Note(const std::string& what, const ConsentError& error) {
        steps.push_back(what + " " + std::to_string(error.code) + " " + error.message);
    }

    Runtime runtime;
    SimulatedConsent& consent = SimulatedConsentService();
    std::vector<std::string> steps;
};

TEST_F(ConsentTest, RequiredConsentIsAskedOnceAndRemembered) {
    consent.region = DebugGeography::Eea;
    consent.RequestConsentInfoUpdate({}, [](const MaybeConsentError&) {});
    EXPECT_EQ(consent.Status(), ConsentStatus::Unknown); // answered later, never inside the call
    runtime.RunSeconds(1.0);
    steps.clear();

    RunFlow();
    EXPECT_EQ(steps, (std::vector<std::string>{"status required", "form loaded", "dismissed"}));
    EXPECT_EQ(consent.Status(), ConsentStatus::Obtained);

    steps.clear();
    RunFlow(); // consent already given: no form
    EXPECT_EQ(steps, std::vector<std::string>{"status obtained"});
}

TEST_F(ConsentTest, DebugGeographyAppliesOnlyOnListedTestDevices) {
    struct Case {
        DebugGeography region;
        DebugGeography debug;
        // Whether the asking device's own id is in the list of test devices; the first two rows
        // differ in nothing else and end as Required and NotRequired.
        bool listed;
        ConsentStatus expected;
    };
    // The last row has a listed device but the debug geography Disabled, so the real region, Eea,
    // decides and consent is required.
    const Case cases[] = {
        {DebugGeography::NotEea, DebugGeography::Eea, true, ConsentStatus::Required},
        {DebugGeography::NotEea, DebugGeography::Eea, false, ConsentStatus::NotRequired},
        {DebugGeography::Eea, DebugGeography::NotEea, true, ConsentStatus::NotRequired},
        {DebugGeography::Eea, DebugGeography::Disabled, true, ConsentStatus::Required},
    };
    for (const Case& c : cases) {
        consent.region = c.region;
        ConsentRequestParameters parameters;
        parameters.debugSettings = ConsentDebugSettings{
            c.debug,
            {"00000000000000000000000000000000", c.listed ? consent.deviceId : "11111111111111111111111111111111"}};
        consent.RequestConsentInfoUpdate(parameters, [](const MaybeConsentError&) {});
        runtime.RunSeconds(1.0);
        EXPECT_EQ(consent.Status(), c.expected) << static_cast<int>(c.region) << " " << static_cast<int>(c.debug);
        EXPECT_EQ(consent.IsConsentFormAvailable(), c.expected == ConsentStatus::Required);
    }
}

TEST_F(ConsentTest, ErrorsArriveAsCodeAndMessageAndChangeNothing) {
    consent.region = DebugGeography::Eea;
    // A scripted error is spent on one request: the next flow gets past the update without a
    // reset.
    consent.ScriptNextUpdateError({ConsentErrorCode::Network, "offline"});
    RunFlow();
    EXPECT_EQ(steps, std::vector<std::string>{"update error 2 offline"});
    EXPECT_EQ(consent.Status(), ConsentStatus::Unknown);

    steps.clear();
    consent.ScriptNextFormLoadError({ConsentErrorCode::Internal, "form broken"});
    RunFlow();
    EXPECT_EQ(steps, (std::vector<std::string>{"status required", "load error 1 form broken"}));

    steps.clear();
    consent.ScriptNextDismissalError({ConsentErrorCode::Internal, "closed by the system"});
    RunFlow();
    EXPECT_EQ(steps,
              (std::vector<std::string>{"status required", "form loaded", "dismiss error 1 closed by the system"}));
    // A form that closed with an error counts as no answer: the status stays Required and no
    // status is stored, so the player can be asked again.
    EXPECT_EQ(consent.Status(), ConsentStatus::Required);
    EXPECT_FALSE(KeyStore().HasKey(SimulatedConsent::kStoredStatusKey));
}

TEST_F(ConsentTest, FormsAreUnavailableWhenNotRequiredAndShowOnce) {
    std::vector<std::string> answers;
    // No update has been made yet, so no form can be had: the callback gets a null form, and the
    // error's code is read in that case alone.
    consent.LoadConsentForm([&](std::shared_ptr<ConsentForm> form, const MaybeConsentError& error) {
        answers.push_back(form ? "form" : std::to_string(error->code));
    });
    runtime.RunSeconds(1.0);
    EXPECT_EQ(answers, std::vector<std::string>{std::to_string(ConsentErrorCode::FormUnavailable)});

    consent.region = DebugGeography::Eea;
    consent.formChoice = ConsentFormChoice::Wait;
    std::shared_ptr<ConsentForm> form;
    consent.RequestConsentInfoUpdate({}, [&](const MaybeConsentError&) {
        consent.LoadConsentForm([&](std::shared_ptr<ConsentForm> loaded, const MaybeConsentError&) { form = loaded; });
    });
    runtime.RunSeconds(1.0);
    ASSERT_TRUE(form);
    int dismissals = 0;
    // Adds 100 for a dismissal with an error, so a total of 1 can only mean one dismissal without
    // one.
    form->Show([&](const MaybeConsentError& error) { dismissals += error ? 100 : 1; });
    runtime.RunSeconds(5.0);
    EXPECT_TRUE(consent.IsFormShowing()); // waits for the player
    EXPECT_TRUE(consent.ChooseOnForm(false));
    runtime.RunSeconds(1.0);
    EXPECT_EQ(dismissals, 1);
    EXPECT_EQ(consent.Status(), ConsentStatus::Obtained); // a refusal is a choice made too

    form->Show([&](const MaybeConsentError& error) {
        // A failed ASSERT leaves just this callback, before the increment, so the count of 2 below
        // also proves that the second Show was answered.
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code, ConsentErrorCode::FormAlreadyUsed);
        ++dismissals;
    });
    runtime.RunSeconds(1.0);
    EXPECT_EQ(dismissals, 2);
}

// The calendar on an object, with a day the test moves by hand.
class CalendarTest : public ::testing::Test {
protected:
    // The lambdas hold this and read the members when called, so moving today moves the calendar's
    // date, and claimed collects prizes and refusals in one ordered list.
    CalendarTest() {
        calendar.todaySource = [this] { return today; };
        calendar.prizes = {{"Coins", 10}, {"Coins", 20}, {"Gems", 1}};
        calendar.onPrizeClaimed.Add(
            [this](const DailyPrize& prize) { claimed.push_back(prize.label + " " + std::to_string(prize.amount)); });
        calendar.onAlreadyClaimed.Add([this] { claimed.push_back("already claimed"); });
    }
    // One and a half seconds outlast the opening, which the first calendar test finds still
    // unfinished after half a second.
    void Open() {
        calendar.StartOpeningReward();
        runtime.RunSeconds(1.5);
    }

    Runtime runtime;
    GameObject& object = GameObject::Create("DailyReward");
    DailyRewardCalendar& calendar = object.AddComponent<DailyRewardCalendar>();
    std::int64_t today = DailyRewardCalendar::DayNumber(2024, 3, 10);
    std::vector<std::string> claimed;
};

TEST_F(CalendarTest, ClaimsOncePerDayInPrizeOrderAndStartsOver) {
    calendar.StartOpeningReward();
    EXPECT_TRUE(calendar.IsOpening());
    calendar.StartOpeningReward(); // a second press while opening adds nothing
    runtime.RunSeconds(0.5);
    EXPECT_TRUE(claimed.empty()); // the opening plays first
    runtime.RunSeconds(1.0);
    EXPECT_EQ(claimed, std::vector<std::string>{"Coins 10"});
    EXPECT_EQ(KeyStore().GetInt(DailyRewardCalendar::kDayIndexKey, -1), 1);
    EXPECT_EQ(KeyStore().GetString(DailyRewardCalendar::kLastClaimDateKey, ""), "2024-03-10");

    Open();
    EXPECT_EQ(claimed.back(), "already claimed");
    // Three new days take the second and third prize and then, the list of three being used up,
    // the first one again.
    for (int day = 0; day < 3; ++day) {
        ++today;
        Open();
    }
    EXPECT_EQ(claimed, (std::vector<std::string>{"Coins 10", "already claimed", "Coins 20", "Gems 1", "Coins 10"}));
}

TEST_F(CalendarTest, StoredStateDecidesAndBadStateIsSurvived) {
    struct Case {
        const char* lastClaim;
        int dayIndex;
        std::vector<std::string> expected;
    };
    // Today is 2024-03-10 throughout, and a row writes both keys before it opens, so the claims of
    // earlier rows leave no trace. With three prizes, index 7 wraps to 7 - 2 * 3 = 1, Coins 20,
    // while a negative index such as -4 does not wrap but gives the first prize.
    const Case cases[] = {
        {"2024-03-09", 2, {"Gems 1"}},          // yesterday: the next prize
        {"2024-03-11", 0, {"already claimed"}}, // the clock was set back: no new claim
        {"not a date", 1, {"Coins 20"}},        // damaged date: as if never claimed
        {"2024-02-30", 7, {"Coins 20"}},        // impossible date; index beyond a shrunk prize list wraps
        {"", -4, {"Coins 10"}},
    };
    for (const Case& c : cases) {
        claimed.clear();
        KeyStore().SetString(DailyRewardCalendar::kLastClaimDateKey, c.lastClaim);
        KeyStore().SetInt(DailyRewardCalendar::kDayIndexKey, c.dayIndex);
        Open();
        EXPECT_EQ(claimed, c.expected) << c.lastClaim << " " << c.dayIndex;
    }
}

TEST(CalendarDates, DayNumbersRoundTrip) {
    EXPECT_EQ(DailyRewardCalendar::DayNumber(1970, 1, 1), 0);
    // 2000 divides by 400 and so has a February 29, which makes the distance two days; 2100, in
    // the list below, has none.
    EXPECT_EQ(
        DailyRewardCalendar::ParseDate("2000-03-01").value() - DailyRewardCalendar::ParseDate("2000-02-28").value(), 2);
    for (const char* date : {"1999-12-31", "2024-02-29", "2100-03-01"}) {
        EXPECT_EQ(DailyRewardCalendar::FormatDate(DailyRewardCalendar::ParseDate(date).value()), date);
    }
    // In order: not a leap year, no such month, a month without its leading zero, no dashes, and a
    // stray character after a full date.
    for (const char* bad : {"2023-02-29", "2024-13-01", "2024-1-01", "20240101", "2024-01-01x"}) {
        EXPECT_FALSE(DailyRewardCalendar::ParseDate(bad)) << bad;
    }
}

TEST_F(CalendarTest, SampleHandlerAddsPrizesToItsOwnKey) {
    object.AddComponent<DailyRewardSampleHandler>();
    Open();
    ++today;
    Open();
    // 10 from the first day and 20 from the second, added up under the handler's key; adding the
    // component is enough to connect it to the calendar.
    EXPECT_EQ(KeyStore().GetInt(DailyRewardSampleHandler::kRewardKey, 0), 30);
    EXPECT_FALSE(KeyStore().HasKey("Coins"));
}

} // namespace
} // namespace platform
