#pragma once
// Named shared memory (CreateFileMappingW / MapViewOfFile on a name): a POSIX shared memory object created
// 0600 and accepted only when it is a regular object of ours without access for others, since POSIX names
// are one namespace for every user. The name is removed when the object goes.

#include <cstddef>
#include <memory>
#include <string>

namespace platform::shm {

class SharedMemory {
  public:
    ~SharedMemory();
    SharedMemory(const SharedMemory&) = delete;
    SharedMemory& operator=(const SharedMemory&) = delete;

    void* data() const { return data_; }
    std::size_t size() const { return size_; }

    // name starts with "/"; nullptr (logged) when it cannot be created, mapped, or is held by someone else.
    static std::unique_ptr<SharedMemory> Create(const std::string& name, std::size_t size);

  private:
    SharedMemory(std::string name, void* data, std::size_t size)
        : name_(std::move(name)), data_(data), size_(size) {}

    std::string name_;
    void* data_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace platform::shm
