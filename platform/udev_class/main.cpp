// hidbench-hid-class: run by udev (IMPORT{program}) for a hidraw node, says
// whether the device is a keyboard, a security key or neither.
#include "platform/udev_class/udev_class_properties.h"

int main(int argc, char** argv) {
  return RunUdevClassHelper(argc, argv);
}
