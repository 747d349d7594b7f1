#pragma once
#include <stdexcept>

// An error the engine raises towards the training screen, which catches and reports it.
class EngineError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
