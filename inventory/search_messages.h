// The texts the device search shows when a step fails, and the current-device
// line it leaves behind. The window shows them in boxes and lines; other
// front ends over the same search steps show the very same words.
#pragma once

inline constexpr const char* NoHidMessage = " нету здесь никакого HID !!! давай, до свидания !!! ";
inline constexpr const char* PathMessage = "Не удалось получить путь к устройству...";
inline constexpr const char* OpenMessage = "не удалось открыть устройство";
inline constexpr const char* AttributesMessage = "Не удалось получить атрибуты устройства";
inline constexpr const char* ManufacturerMessage =
    "не удалось получить информацию о производителе устройства";
inline constexpr const char* ProductMessage =
    "не удалось получить информацию о продукте устройства";
inline constexpr const char* CapabilitiesMessage = "не удалось получить Capabilities";
inline constexpr const char* InputBuffersMessage =
    "не удалось получить количество буферов устройства";
inline constexpr const char* DeviceZeroText = "Работаем с устройством №  0";
