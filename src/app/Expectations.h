#pragma once
// Checks a scenario's expectations against the reports it printed.

#include "app/GameReport.h"
#include "app/Scenario.h"

#include <string>
#include <vector>

// One message per expectation that does not hold.
std::vector<std::string> CheckExpectations(const std::vector<Expectation>& expectations, const ReportJson& reports);
