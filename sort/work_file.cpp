#include "sort/work_file.h"

#include "platform/file_ops.h"
#include "platform/runtime_error.h"

namespace hord {

WorkFile::WorkFile(const std::string& path, const std::string& model_path)
    : path_(path), file_(FileName::FromHost(path), AccountRecord::kSize) {
  file_.Rewrite();
  CopyFileAttributes(model_path, path_);
}

WorkFile::~WorkFile() {
  if (!finished_) TryErase(path_);
}

void WorkFile::Append(const AccountRecord& record) {
  if (batch_count_ == kBatchSize) WriteBatch();
  batch_[batch_count_++] = record;
}

void WorkFile::WriteBatch() {
  for (size_t i = 0; i < batch_count_; ++i) file_.Write(batch_[i].bytes().data());
  batch_count_ = 0;
}

void WorkFile::Finish() {
  WriteBatch();
  file_.Close();
  if (!SyncFile(path_)) RaiseRunTimeError(kDiskWriteError, "write", file_.name().DisplayText());
  finished_ = true;
}

}  // namespace hord
