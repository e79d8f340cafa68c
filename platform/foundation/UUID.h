#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace foundation {

// A random (version 4) universally unique identifier.
class UUID {
  public:
    // A fresh random identifier.
    UUID();

    // Upper-case text in the 8-4-4-4-12 form, as the platform prints it.
    std::string uuidString() const;
    const std::array<std::uint8_t, 16>& bytes() const { return bytes_; }

    bool operator==(const UUID& other) const = default;

  private:
    std::array<std::uint8_t, 16> bytes_;
};

} // namespace foundation

template <> struct std::hash<foundation::UUID> {
    std::size_t operator()(const foundation::UUID& uuid) const noexcept {
        std::size_t value = 0;
        for (auto byte : uuid.bytes())
            value = value * 131 + byte;
        return value;
    }
};
