#pragma once
// An open file descriptor that is closed when its owner goes, unless it was closed (and the close
// checked) before: a close can report a delayed write error, which a save must not miss.

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor();
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  int get() const { return fd_; }
  // Closes now; false (errno set) when the close reports an error.
  bool Close();

 private:
  int fd_;
};
