// Asset paths against the executable's folder, same-file tests and "file:" URIs.
#pragma once
#include <filesystem>
#include <string>

std::string absolute_from_base_dir(const char* path);
bool same_file(const std::string& a, const char* b);
std::string path_to_file_uri(const std::filesystem::path& p);
bool folder_to_file_url(const char* folder, std::string& url, std::string& error);
