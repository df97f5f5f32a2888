#pragma once

#include <QString>

namespace vellumo::test {

/// Marks a file immutable for its lifetime (chattr +i): nobody, root included, can then remove,
/// replace or change it. Needs the privilege and a file system that has the flag; check
/// isImmutable() and skip otherwise.
class ImmutableFile {
public:
    explicit ImmutableFile(const QString& path);
    ~ImmutableFile();
    ImmutableFile(const ImmutableFile&) = delete;
    ImmutableFile& operator=(const ImmutableFile&) = delete;

    bool isImmutable() const { return m_set; }

private:
    bool setFlag(bool on) const;

    QString m_path;
    bool m_set = false;
};

} // namespace vellumo::test
