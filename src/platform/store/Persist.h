#pragma once
// Keeping the data folder. Natively its files are on disk once written; in a
// browser the folder is memory, kept in the page's IndexedDB (persist.js) by
// writing it there. Internal to the store.

namespace tc::detail {

// Writes the data folder where it lasts; returns at once (the browser writes later).
void persistDataFolder();

}  // namespace tc::detail
