// Exception: the class library's exception class. Its message is UTF-8 text;
// an exception of this class, or of one derived from it, that escapes start-up
// or an event handler is shown by the exception display (ShowException).
#pragma once

#include <exception>
#include <string>

class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : message_(std::move(message)) {}

  const std::string& Message() const { return message_; }
  const char* what() const noexcept override;

 private:
  std::string message_;
};
