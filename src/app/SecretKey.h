#pragma once

#include <cstddef>
#include <vector>

// Key material that is wiped from memory when it goes out of scope. Move-only, so no stray copy
// outlives it.
class SecretKey
{
public:
    SecretKey() = default;
    explicit SecretKey(std::size_t size)
        : bytes_(size)
    { }
    ~SecretKey() { wipe(); }
    SecretKey(SecretKey&& other) noexcept
        : bytes_(std::move(other.bytes_))
    {
        other.bytes_.clear();
    }
    SecretKey& operator=(SecretKey&& other) noexcept
    {
        if (this != &other) {
            wipe();
            bytes_ = std::move(other.bytes_);
            other.bytes_.clear();
        }
        return *this;
    }
    SecretKey(const SecretKey&) = delete;
    SecretKey& operator=(const SecretKey&) = delete;

    unsigned char* data() { return bytes_.data(); }
    const unsigned char* data() const { return bytes_.data(); }
    std::size_t size() const { return bytes_.size(); }
    bool empty() const { return bytes_.empty(); }

private:
    void wipe();
    std::vector<unsigned char> bytes_;
};
