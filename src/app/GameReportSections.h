#pragma once
// The report sections of the screens, the power-ups, the process-wide flags and the services. Each returns
// null when the object it reads is not there.

#include "app/GameReport.h"

#include <cstddef>

double ReportNumber(float value); // a float as its shortest text reads back
double ReportSeconds(double time);

ReportJson WinSection();
ReportJson FailSection();
ReportJson FinishSection();
ReportJson PowerupsSection();
ReportJson LabelsSection();

ReportJson FlagsSection();
// The ad journal from `journalCursor` on; moves the cursor to its end.
ReportJson AdsSection(std::size_t& journalCursor);
ReportJson RemoteSection();
ReportJson AppSection(const AppState& app);
