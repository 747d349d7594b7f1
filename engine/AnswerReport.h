#pragma once
#include <string>

#include "engine/Ccwiczenie.h"
#include "engine/Cwyniki.h"
#include "include/ScriptModule.h"

// The task as the answer record shows it, the gap as "......": the sentence before its gap, or
// the two pairs as the material writes them ("kot - miauczy, pies - ......"). UTF-8.
std::string ShownTaskText(const CCwiczenie& task);

// The host's record of the answer `record` just made of `task`, the number-th of its run; its
// strings stay valid until this returns.
TRN_ANSWER MakeAnswer(const CCwiczenie& task, const CWyniki& record, int number);
// Hands MakeAnswer's record to the callback and releases its strings afterwards.
void ReportAnswer(const CCwiczenie& task, const CWyniki& record, int number, TRN_ANSWER_CALLBACK callback);
