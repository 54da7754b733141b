/*
 * Takes the facts from the path text alone, asking no device.
 */
#include "cli/interface_facts.h"

InterfaceFacts ReadInterfaceFacts(const std::string& path) {
  return WindowsPathFacts(path);
}
