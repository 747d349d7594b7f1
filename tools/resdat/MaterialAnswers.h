#pragma once
// A class's answers (the rows of the task analysis CSV) against today's material: matched by the
// task key, so that an answer only ever speaks of the very line it was given to.
#include <cstddef>
#include <string>
#include <vector>

#include "engine/Material.h"
#include "tools/resdat/AnswersCsv.h"

namespace materialanswers {

// What the answers say of a task, or of a level as a whole (task -1), in the loaded material.
struct Finding {
  int level = 0;
  int task = -1;
  std::string text;  // "niejednoznaczne?: „wodą” wybrano za pierwszym razem w 46% odpowiedzi, …"
};

struct Report {
  std::vector<Finding> findings;
  // Rows whose key no task line has any more: the task was edited or removed since.
  std::vector<answerscsv::Row> changed;
  std::size_t rows = 0;
  std::size_t tasks = 0;           // task lines of the material
  std::size_t withoutAnswers = 0;  // of them, the ones no row gives an answer to
};

Report Match(const CVektorPoziomow& levels, const std::vector<answerscsv::Row>& rows);

}  // namespace materialanswers
