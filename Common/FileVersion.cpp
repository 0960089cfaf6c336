// GetFileVersionText: the suite's programs carry their version in an ELF note (owner "Selvara", type 1,
// four 32-bit numbers), written by cmake/SuiteVersion.cmake. Every other file has no version.
#include <cstdint>
#include <cstring>
#include <optional>

#include <QFile>

#include "Common/Utils.h"

namespace common {

namespace {

constexpr char ELF_MAGIC[] = {0x7f, 'E', 'L', 'F'};
constexpr char NOTE_OWNER[] = "Selvara";
constexpr std::uint32_t NOTE_TYPE_VERSION = 1;
constexpr std::uint32_t PT_NOTE_TYPE = 4;
constexpr std::uint32_t SHT_NOTE_TYPE = 7;
// Notes are small; an area beyond this is not one of ours.
constexpr std::uint64_t MAX_NOTE_BYTES = 1 << 20;
constexpr std::uint32_t MAX_TABLE_ENTRIES = 1 << 16;

template <typename T>
T ReadLittle(const QByteArray& bytes, std::uint64_t offset) {
    T value{};
    std::memcpy(&value, bytes.constData() + offset, sizeof(T));
    return value;
}

bool ReadAt(QFile& file, std::uint64_t offset, std::uint64_t length, QByteArray& out) {
    if (!file.seek(static_cast<qint64>(offset))) {
        return false;
    }
    out = file.read(static_cast<qint64>(length));
    return static_cast<std::uint64_t>(out.size()) == length;
}

std::uint64_t AlignUp(std::uint64_t value, std::uint64_t alignment) {
    return (value + alignment - 1) / alignment * alignment;
}

// A note of ours with other than four numbers is Malformed; no note of ours at all is nothing.
std::optional<VersionNote> VersionInNotes(const QByteArray& notes, std::uint64_t alignment) {
    std::uint64_t at = 0;
    const std::uint64_t size = static_cast<std::uint64_t>(notes.size());
    while (at + 12 <= size) {
        const std::uint64_t name_size = ReadLittle<std::uint32_t>(notes, at);
        const std::uint64_t desc_size = ReadLittle<std::uint32_t>(notes, at + 4);
        const std::uint32_t type = ReadLittle<std::uint32_t>(notes, at + 8);
        const std::uint64_t name_at = at + 12;
        const std::uint64_t desc_at = AlignUp(name_at + name_size, alignment);
        const std::uint64_t next = AlignUp(desc_at + desc_size, alignment);
        if (desc_at + desc_size > size) {
            return std::nullopt;
        }
        if (type == NOTE_TYPE_VERSION && name_size == sizeof(NOTE_OWNER) &&
            std::memcmp(notes.constData() + name_at, NOTE_OWNER, sizeof(NOTE_OWNER)) == 0) {
            if (desc_size != 16) {
                return VersionNote{VersionNote::Malformed, {}};
            }
            QStringList parts;
            for (int i = 0; i < 4; ++i) {
                parts << QString::number(ReadLittle<std::uint32_t>(notes, desc_at + 4 * i));
            }
            return VersionNote{VersionNote::Found, parts.join('.')};
        }
        at = next;
    }
    return std::nullopt;
}

struct ElfLayout {
    bool is_64 = false;
    std::uint64_t table_offset = 0;
    std::uint32_t entry_size = 0;
    std::uint32_t entry_count = 0;
};

// Looks through a table of entries (section or program headers) for note areas: entry_is_note tells a note
// entry, and offset, size and alignment come from the given field offsets (32-bit / 64-bit files).
struct TableFields {
    std::uint32_t note_type;
    std::uint32_t min_entry_32;
    std::uint32_t min_entry_64;
    std::uint32_t offset_32, offset_64;
    std::uint32_t size_32, size_64;
    std::uint32_t align_32, align_64;
};

std::optional<VersionNote> VersionInTable(QFile& file, const ElfLayout& layout, const TableFields& fields) {
    const std::uint32_t min_entry = layout.is_64 ? fields.min_entry_64 : fields.min_entry_32;
    if (layout.entry_count > MAX_TABLE_ENTRIES || layout.entry_size < min_entry) {
        return std::nullopt;
    }
    auto read_word = [&layout](const QByteArray& entry, std::uint32_t at_32,
                               std::uint32_t at_64) -> std::uint64_t {
        return layout.is_64 ? ReadLittle<std::uint64_t>(entry, at_64)
                            : ReadLittle<std::uint32_t>(entry, at_32);
    };
    for (std::uint32_t i = 0; i < layout.entry_count; ++i) {
        QByteArray entry;
        if (!ReadAt(file, layout.table_offset + static_cast<std::uint64_t>(i) * layout.entry_size,
                    layout.entry_size, entry)) {
            return std::nullopt;
        }
        // The type is the first word of a program header and the second of a section header.
        const std::uint32_t type = ReadLittle<std::uint32_t>(entry, fields.note_type == PT_NOTE_TYPE ? 0 : 4);
        if (type != fields.note_type) {
            continue;
        }
        const std::uint64_t offset = read_word(entry, fields.offset_32, fields.offset_64);
        const std::uint64_t length = read_word(entry, fields.size_32, fields.size_64);
        const std::uint64_t align = read_word(entry, fields.align_32, fields.align_64);
        QByteArray notes;
        if (length > MAX_NOTE_BYTES || !ReadAt(file, offset, length, notes)) {
            continue;
        }
        if (std::optional<VersionNote> version = VersionInNotes(notes, align == 8 ? 8 : 4)) {
            return version;
        }
    }
    return std::nullopt;
}

std::optional<VersionNote> VersionOfElf(QFile& file) {
    const QByteArray header = file.read(64);
    if (header.size() < 52 || std::memcmp(header.constData(), ELF_MAGIC, sizeof(ELF_MAGIC)) != 0 ||
        header[5] != 1) {
        return std::nullopt;  // not ELF, or not little-endian
    }
    const bool is_64 = header[4] == 2;
    if ((!is_64 && header[4] != 1) || (is_64 && header.size() < 64)) {
        return std::nullopt;
    }
    // Sections first: each note section keeps its own alignment, while a linker may merge notes of
    // different alignments into one segment. Stripped files without sections fall back to the segments.
    ElfLayout sections{is_64,
                       is_64 ? ReadLittle<std::uint64_t>(header, 40) : ReadLittle<std::uint32_t>(header, 32),
                       ReadLittle<std::uint16_t>(header, is_64 ? 58 : 46),
                       ReadLittle<std::uint16_t>(header, is_64 ? 60 : 48)};
    constexpr TableFields section_fields{SHT_NOTE_TYPE, 40, 64, 16, 24, 20, 32, 32, 48};
    if (sections.entry_count > 0) {
        if (std::optional<VersionNote> version = VersionInTable(file, sections, section_fields)) {
            return version;
        }
    }
    ElfLayout segments{is_64,
                       is_64 ? ReadLittle<std::uint64_t>(header, 32) : ReadLittle<std::uint32_t>(header, 28),
                       ReadLittle<std::uint16_t>(header, is_64 ? 54 : 42),
                       ReadLittle<std::uint16_t>(header, is_64 ? 56 : 44)};
    constexpr TableFields segment_fields{PT_NOTE_TYPE, 32, 56, 4, 8, 16, 32, 28, 48};
    return VersionInTable(file, segments, segment_fields);
}

}  // namespace

VersionNote ReadVersionNote(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return VersionOfElf(file).value_or(VersionNote{});
}

bool GetFileVersionText(const QString& path, QString& text) {
    const VersionNote note = ReadVersionNote(path);
    text = note.state == VersionNote::Found ? note.text : QString();
    return note.state == VersionNote::Found;
}

}  // namespace common
