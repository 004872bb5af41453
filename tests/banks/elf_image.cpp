/*
 * Parses a 64-bit x86 ELF file held in memory as one string and answers questions about its
 * symbols. Loading copies out the sections, symbols, dynamic tags and RELRO bounds, and the
 * lookups work on those copies alone, so it must succeed first. It appends to the vectors, so each
 * object should load one file. A symbol leads to its section by index, and that section's flags
 * with the RELRO range decide whether it counts as read-only.
 */
#include "banks/elf_image.h"

#include <elf.h>

#include <cstring>

#include "support/test_helpers.h"

namespace {

template <typename T>
bool read_struct(const std::string& file, uint64_t offset, T& out) {
    // Testing the offset first keeps the subtraction from wrapping. With 100 bytes and offset 40,
    // 60 remain, too few for a 64-byte header.
    if (offset > file.size() || file.size() - offset < sizeof out) return false;
    std::memcpy(&out, file.data() + offset, sizeof out);
    return true;
}

std::string string_at(const std::string& file, const Elf64_Shdr& table, uint32_t index) {
    const uint64_t at = table.sh_offset + index;
    if (index >= table.sh_size || at >= file.size()) return {};
    return std::string(file.c_str() + at);
}

}  // namespace

bool ElfImage::load(const std::string& path, std::string* error) {
    const std::string file = testing_support::read_file(path);
    Elf64_Ehdr header{};
    auto fail = [&](const char* what) {
        if (error) *error = path + ": " + what;
        return false;
    };
    if (!read_struct(file, 0, header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_machine != EM_X86_64) {
        return fail("not an x86-64 ELF file");
    }
    std::vector<Elf64_Shdr> raw(header.e_shnum);
    for (size_t i = 0; i < raw.size(); ++i) {
        if (!read_struct(file, header.e_shoff + i * sizeof(Elf64_Shdr), raw[i])) return fail("truncated section table");
    }
    // Also catches a file without sections, since any index is then out of range.
    if (header.e_shstrndx >= raw.size()) return fail("no section names");
    for (const Elf64_Shdr& s : raw) {
        // File order is kept, with the null section at 0, because symbols refer to sections by
        // index.
        sections.push_back({string_at(file, raw[header.e_shstrndx], s.sh_name), s.sh_type, s.sh_flags, s.sh_addr, s.sh_size});
    }
    for (const Elf64_Shdr& s : raw) {
        if (s.sh_type == SHT_SYMTAB && s.sh_link < raw.size()) {
            // A partial entry at the end is ignored: with 24-byte symbols, a size of 60 gives
            // entries at 0 and 24.
            for (uint64_t at = 0; at + sizeof(Elf64_Sym) <= s.sh_size; at += sizeof(Elf64_Sym)) {
                Elf64_Sym sym{};
                if (!read_struct(file, s.sh_offset + at, sym)) return fail("truncated symbol table");
                symbols.push_back({string_at(file, raw[s.sh_link], sym.st_name), sym.st_value, sym.st_size,
                                   sym.st_shndx, static_cast<uint8_t>(ELF64_ST_BIND(sym.st_info)),
                                   static_cast<uint8_t>(ELF64_ST_TYPE(sym.st_info))});
            }
        }
        if (s.sh_type == SHT_DYNAMIC) {
            for (uint64_t at = 0; at + sizeof(Elf64_Dyn) <= s.sh_size; at += sizeof(Elf64_Dyn)) {
                Elf64_Dyn dyn{};
                if (!read_struct(file, s.sh_offset + at, dyn)) return fail("truncated dynamic section");
                dynamic_tags.push_back(dyn.d_tag);
            }
        }
    }
    for (uint16_t i = 0; i < header.e_phnum; ++i) {
        Elf64_Phdr ph{};
        if (!read_struct(file, header.e_phoff + i * sizeof(Elf64_Phdr), ph)) return fail("truncated program headers");
        if (ph.p_type == PT_GNU_RELRO) {
            relro_start = ph.p_vaddr;
            relro_end = ph.p_vaddr + ph.p_memsz;
        }
    }
    return true;
}

// Looking for "table" accepts "table.0" but not "table2". Two matches give nothing, even if one is
// exact.
std::optional<ElfSymbol> ElfImage::symbol(const std::string& name) const {
    std::optional<ElfSymbol> found;
    for (const ElfSymbol& s : symbols) {
        const bool suffixed = s.name.size() > name.size() && s.name.compare(0, name.size(), name) == 0 &&
                              s.name[name.size()] == '.';
        if (s.name != name && !suffixed) continue;
        if (found) return std::nullopt;  // ambiguous
        found = s;
    }
    return found;
}

const ElfSection* ElfImage::section_of(const ElfSymbol& symbol) const {
    // Reserved indices such as SHN_ABS normally lie past the section count and give null too.
    if (symbol.section == SHN_UNDEF || symbol.section >= sections.size()) return nullptr;
    return &sections[symbol.section];
}

bool ElfImage::read_only(const ElfSymbol& symbol) const {
    const ElfSection* section = section_of(symbol);
    if (!section) return false;
    if ((section->flags & SHF_WRITE) == 0) return true;
    // The whole symbol must fit: with RELRO from 0x3000 to 0x4000, 0x20 bytes at 0x3ff0 end at
    // 0x4010 and count as writable.
    return symbol.value >= relro_start && symbol.value + symbol.size <= relro_end;
}
