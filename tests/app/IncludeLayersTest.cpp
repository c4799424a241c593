#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The program's classes and which classes each one's files include. A
// header and its source are one class; a source without a header of its own
// whose name begins with a header's name in the same folder (AppMenus.cpp,
// MainWindowMenus.cpp) belongs to that header's class.
class IncludeGraph {
public:
    explicit IncludeGraph(const fs::path& root) : root_(root)
    {
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            const fs::path& path = entry.path();
            if (path.extension() == ".h") headers_[path.parent_path()].insert(path.stem().string());
            if (path.extension() == ".h" || path.extension() == ".cpp") files_.push_back(path);
        }
        static const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
        for (const fs::path& file : files_) {
            const std::string from = ClassOf(file);
            edges_[from];
            std::ifstream in(file);
            std::string line;
            while (std::getline(in, line)) {
                std::smatch match;
                if (!std::regex_search(line, match, include)) continue;
                const fs::path target = root_ / match[1].str();
                if (!fs::exists(target)) continue;
                const std::string to = ClassOf(target);
                if (to != from) edges_[from].insert(to);
                includers_[fs::relative(target, root_).generic_string()].insert(fs::relative(file, root_).generic_string());
            }
        }
    }

    std::string ClassOf(const fs::path& file) const
    {
        const std::string folder = fs::relative(file.parent_path(), root_).generic_string() + "/";
        const std::string stem = file.stem().string();
        const auto found = headers_.find(file.parent_path());
        if (found == headers_.end() || found->second.count(stem)) return folder + stem;
        std::string owner = stem;
        std::size_t longest = 0;
        for (const std::string& header : found->second) {
            if (header.size() > longest && stem.size() > header.size() && stem.compare(0, header.size(), header) == 0) {
                owner = header;
                longest = header.size();
            }
        }
        return folder + owner;
    }

    // The strongly connected classes, largest first.
    std::vector<std::vector<std::string>> Cycles() const
    {
        std::map<std::string, int> index;
        std::map<std::string, int> low;
        std::vector<std::string> stack;
        std::set<std::string> onStack;
        std::vector<std::vector<std::string>> components;
        int next = 0;
        std::function<void(const std::string&)> visit = [&](const std::string& node) {
            index[node] = low[node] = next++;
            stack.push_back(node);
            onStack.insert(node);
            for (const std::string& to : edges_.at(node)) {
                if (!edges_.count(to)) continue;
                if (!index.count(to)) {
                    visit(to);
                    low[node] = std::min(low[node], low[to]);
                } else if (onStack.count(to)) {
                    low[node] = std::min(low[node], index[to]);
                }
            }
            if (low[node] != index[node]) return;
            std::vector<std::string> component;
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
        for (const auto& [node, targets] : edges_)
            if (!index.count(node)) visit(node);
        std::sort(components.begin(), components.end(),
                  [](const auto& a, const auto& b) { return a.size() > b.size(); });
        return components;
    }

    std::set<std::string> Includers(const std::string& header) const
    {
        const auto found = includers_.find(header);
        return found == includers_.end() ? std::set<std::string> {} : found->second;
    }

    std::size_t ClassCount() const { return edges_.size(); }

    // "file included" for every include of a file under one of the folders.
    std::vector<std::string> IncludesFrom(const std::vector<std::string>& folders) const
    {
        std::vector<std::string> found;
        for (const auto& [header, files] : includers_) {
            for (const std::string& file : files) {
                for (const std::string& folder : folders)
                    if (file.rfind(folder, 0) == 0) found.push_back(file + ' ' + header);
            }
        }
        return found;
    }

private:
    fs::path root_;
    std::vector<fs::path> files_;
    std::map<fs::path, std::set<std::string>> headers_;
    std::map<std::string, std::set<std::string>> edges_;
    std::map<std::string, std::set<std::string>> includers_;
};

std::string Joined(const std::vector<std::string>& names)
{
    std::ostringstream text;
    for (const std::string& name : names) text << name << ' ';
    return text.str();
}

const IncludeGraph& Graph()
{
    static const IncludeGraph graph {fs::path(TAVRIN_SOURCE_ROOT)};
    return graph;
}

}  // namespace

TEST(IncludeLayers, FilesNamedByConcernBelongToTheirClass)
{
    // The rule that pairs the files must hold, or the counts below mean nothing.
    const IncludeGraph& graph = Graph();
    ASSERT_GT(graph.ClassCount(), 100u);
    const fs::path root(TAVRIN_SOURCE_ROOT);
    EXPECT_EQ(graph.ClassOf(root / "app/AppMenus.cpp"), "app/App");
    EXPECT_EQ(graph.ClassOf(root / "app/AppConstants.cpp"), "app/AppConstants");
    EXPECT_EQ(graph.ClassOf(root / "calculator/MainWindowMenus.cpp"), "calculator/MainWindow");
    EXPECT_EQ(graph.ClassOf(root / "library/LibraryWindowRecords.cpp"), "library/LibraryWindow");
}

TEST(IncludeLayers, NoIncludeCycleHoldsMoreThanSixClasses)
{
    const auto cycles = Graph().Cycles();
    ASSERT_FALSE(cycles.empty());
    EXPECT_LE(cycles.front().size(), 6u) << Joined(cycles.front());
}

TEST(IncludeLayers, OnlyTheApplicationsOwnFilesAndMainIncludeIt)
{
    // Everything else reaches the application through the interfaces it is handed.
    for (const std::string& file : Graph().Includers("app/App.h")) {
        const bool own = file.rfind("app/App", 0) == 0 && Graph().ClassOf(fs::path(TAVRIN_SOURCE_ROOT) / file) == "app/App";
        EXPECT_TRUE(own || file == "main.cpp") << file;
    }
    EXPECT_TRUE(Graph().Includers("app/App.h").count("main.cpp"));
}

TEST(IncludeLayers, TheRecordsAndDatabaseIncludeNoWindowNorTheApplication)
{
    // They see the windows through records/CombinationWindow and the
    // application through the interfaces they are handed.
    const QStringList upper = {QStringLiteral("calculator/"), QStringLiteral("library/"), QStringLiteral("dialogs/"),
                               QStringLiteral("printing/"), QStringLiteral("devtools/"), QStringLiteral("server/"),
                               QStringLiteral("app/App.h"), QStringLiteral("app/WindowServices.h")};
    const std::vector<std::string> reached = Graph().IncludesFrom({"records/", "database/"});
    ASSERT_FALSE(reached.empty());
    for (const std::string& include : reached) {
        for (const QString& layer : upper)
            EXPECT_FALSE(QString::fromStdString(include).section(u' ', 1).startsWith(layer)) << include;
    }
}
