// Reads what the bank tests need from an x86-64 ELF shared object: sections, the full
// symbol table, dynamic tags and the RELRO range.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct ElfSection {
    std::string name;
    uint32_t type = 0;
    uint64_t flags = 0;
    uint64_t address = 0;
    uint64_t size = 0;
};

struct ElfSymbol {
    std::string name;
    uint64_t value = 0;
    uint64_t size = 0;
    uint16_t section = 0;
    uint8_t binding = 0;
    uint8_t type = 0;
};

struct ElfImage {
    std::vector<ElfSection> sections;
    std::vector<ElfSymbol> symbols;  // .symtab
    std::vector<int64_t> dynamic_tags;
    uint64_t relro_start = 0, relro_end = 0;

    bool load(const std::string& path, std::string* error);
    // The one symbol with this name, or with it followed by a compiler suffix (".0").
    std::optional<ElfSymbol> symbol(const std::string& name) const;
    const ElfSection* section_of(const ElfSymbol& symbol) const;
    bool read_only(const ElfSymbol& symbol) const;  // never writable, or only before RELRO applies
};
