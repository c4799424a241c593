#pragma once

// The program's include graph, read from the sources alone (no compiler), for
// the layering test and scripts/structure. Two graphs:
// - classes: a header and its source are one class, and so are the files a
//   class spreads over; a source without a header of its own belongs to the
//   class or namespace it defines (AppMenus.cpp defines App's members,
//   WindowPrinting.cpp the namespace PrintCommands);
// - folders: each folder of the source root, the root's own files as ".".
// Every spelling of an include counts: <app/App.h>, "app/App.h", "App.h" and
// "../app/App.h", each read from the source root or from the including file's
// folder, whichever names a file of the program.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

class IncludeGraph {
public:
    using Component = std::vector<std::string>;

    explicit IncludeGraph(std::filesystem::path root) : root_(std::move(root))
    {
        namespace fs = std::filesystem;
        for (const auto& entry : fs::recursive_directory_iterator(root_)) {
            const fs::path& path = entry.path();
            if (path.extension() == ".h") headers_.insert(Relative(path.parent_path() / path.stem()));
            if (path.extension() == ".h" || path.extension() == ".cpp") files_.push_back(path);
        }
        std::sort(files_.begin(), files_.end());
        static const std::regex include(R"re(^\s*#\s*include\s*[<"]([^>"]+)[>"])re");
        for (const fs::path& file : files_) {
            const std::string from = ClassOf(file);
            const std::string fromFolder = FolderOf(file);
            classEdges_[from];
            folderEdges_[fromFolder];
            std::ifstream in(file);
            std::string line;
            while (std::getline(in, line)) {
                std::smatch match;
                if (!std::regex_search(line, match, include)) continue;
                const fs::path target = Resolve(file, match[1].str());
                if (target.empty()) continue;
                const std::string to = ClassOf(target);
                if (to != from) classEdges_[from].insert(to);
                const std::string toFolder = FolderOf(target);
                if (toFolder != fromFolder) folderEdges_[fromFolder].insert(toFolder);
                includes_.push_back({Relative(file), Relative(target)});
            }
        }
    }

    // "folder/Name" of the class a file belongs to.
    std::string ClassOf(const std::filesystem::path& file) const
    {
        const std::string own = Relative(file.parent_path() / file.stem());
        if (file.extension() == ".h" || headers_.count(own)) return own;
        const std::string defined = DefinedName(file);
        return defined.empty() ? own : defined;
    }

    // The folder of a file, "." for the root's own files.
    std::string FolderOf(const std::filesystem::path& file) const
    {
        const std::string folder = Relative(file.parent_path());
        return folder.empty() ? std::string(".") : folder.substr(0, folder.find('/'));
    }

    // The strongly connected classes (or folders), largest first.
    std::vector<Component> ClassCycles() const { return Components(classEdges_); }
    std::vector<Component> FolderCycles() const { return Components(folderEdges_); }

    std::size_t ClassCount() const { return classEdges_.size(); }
    const std::map<std::string, std::set<std::string>>& FolderEdges() const { return folderEdges_; }

    struct Include {
        std::string file;    // the including file, from the root
        std::string target;  // the included file, from the root
    };
    const std::vector<Include>& Includes() const { return includes_; }

private:
    std::string Relative(const std::filesystem::path& path) const
    {
        const std::string text = std::filesystem::relative(path, root_).lexically_normal().generic_string();
        return text == "." ? std::string() : text;
    }

    std::filesystem::path Resolve(const std::filesystem::path& file, const std::string& spelled) const
    {
        namespace fs = std::filesystem;
        for (const fs::path& base : {root_, file.parent_path()}) {
            const fs::path candidate = (base / spelled).lexically_normal();
            const std::string relative = fs::relative(candidate, root_).generic_string();
            if (relative.rfind("..", 0) != 0 && fs::is_regular_file(candidate)) return candidate;
        }
        return {};
    }

    // The class or namespace whose members a source defines, when it is one
    // with a header of the program: the name most often written
    // "Name::Member(" at the start of a line, or "namespace Name {".
    std::string DefinedName(const std::filesystem::path& file) const
    {
        static const std::regex member(R"re(^[A-Za-z_][\w:<>,\s\*&]*?\b([A-Z]\w*)::~?\w+\s*\()re");
        static const std::regex space(R"re(^namespace\s+([A-Z]\w*)\s*\{)re");
        std::map<std::string, int> counts;
        std::ifstream in(file);
        std::string line;
        while (std::getline(in, line)) {
            std::smatch match;
            if (std::regex_search(line, match, member) || std::regex_search(line, match, space))
                ++counts[match[1].str()];
        }
        std::string best;
        int most = 0;
        for (const auto& [name, count] : counts) {
            const std::string header = HeaderNamed(name, file);
            if (!header.empty() && count > most) {
                best = header;
                most = count;
            }
        }
        return best;
    }

    // "folder/Name" of the header that declares the name: the one in the
    // file's own folder first.
    std::string HeaderNamed(const std::string& name, const std::filesystem::path& file) const
    {
        const std::string same = Relative(file.parent_path() / name);
        if (headers_.count(same)) return same;
        for (const std::string& header : headers_) {
            const std::size_t slash = header.rfind('/');
            if (header.substr(slash == std::string::npos ? 0 : slash + 1) == name) return header;
        }
        return {};
    }

    static std::vector<Component> Components(const std::map<std::string, std::set<std::string>>& edges)
    {
        std::map<std::string, int> index;
        std::map<std::string, int> low;
        std::vector<std::string> stack;
        std::set<std::string> onStack;
        std::vector<Component> components;
        int next = 0;
        std::function<void(const std::string&)> visit = [&](const std::string& node) {
            index[node] = low[node] = next++;
            stack.push_back(node);
            onStack.insert(node);
            for (const std::string& to : edges.at(node)) {
                if (!edges.count(to)) continue;
                if (!index.count(to)) {
                    visit(to);
                    low[node] = std::min(low[node], low[to]);
                } else if (onStack.count(to)) {
                    low[node] = std::min(low[node], index[to]);
                }
            }
            if (low[node] != index[node]) return;
            Component component;
            std::string member;
            do {
                member = stack.back();
                stack.pop_back();
                onStack.erase(member);
                component.push_back(member);
            } while (member != node);
            std::sort(component.begin(), component.end());
            components.push_back(component);
        };
        for (const auto& [node, targets] : edges)
            if (!index.count(node)) visit(node);
        std::stable_sort(components.begin(), components.end(),
                         [](const Component& a, const Component& b) { return a.size() > b.size(); });
        return components;
    }

    std::filesystem::path root_;
    std::vector<std::filesystem::path> files_;
    std::set<std::string> headers_;  // "folder/Name" of every header
    std::map<std::string, std::set<std::string>> classEdges_;
    std::map<std::string, std::set<std::string>> folderEdges_;
    std::vector<Include> includes_;
};
