#include "layout/field_list.h"

#include <string>

#include "dos/error_text.h"

void ReportFieldNumberOutOfRange(int n) {
  ReportError("Veldnummer " + std::to_string(n) + " buiten bereik.");
}
