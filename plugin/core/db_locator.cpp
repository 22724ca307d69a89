#include "db_locator.h"

namespace steelfolio {

std::vector<DatabaseLocation> DatabaseCandidates(const std::string& appDir, const std::string& parent) {
  return {{appDir + "Steelfolio.accdb", 1},
          {appDir + "Steelfolio.mdb", 0},
          {parent + "Data/Steelfolio.accdb", 1},
          {parent + "Data/Steelfolio.mdb", 0}};
}

DatabaseLocation LocateDatabase(const std::string& appDir, const std::string& parent,
                                const std::function<bool(const std::string&)>& exists) {
  const std::vector<DatabaseLocation> candidates = DatabaseCandidates(appDir, parent);
  for (size_t i = 0; i + 1 < candidates.size(); ++i)
    if (exists(candidates[i].path)) return candidates[i];
  return candidates.back();
}

std::string ConnectionFailureText(const std::vector<DatabaseLocation>& tried, const DatabaseLocation& opened,
                                  bool openedExists) {
  std::string text = "连接数据库失败！\n\n按以下顺序查找了目录数据库：\n";
  for (size_t i = 0; i < tried.size(); ++i) text += std::to_string(i + 1) + ". " + tried[i].path + "\n";
  text += "\n";
  text += openedExists ? "文件 " + opened.path + " 存在，但无法打开（文件损坏或不是目录数据库）。"
                       : "以上位置都没有目录数据库文件。";
  return text;
}

}  // namespace steelfolio
