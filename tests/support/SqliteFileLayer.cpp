/*
 * Registers a copy of the default SQLite VFS as the new default with its xOpen replaced, so that a
 * file opened through it gets a wrapper whose method table forwards to the real file. Writes and
 * truncations first pass failingWrite, which counts them, runs the hook and may supply an error
 * that is returned in place of the real call. The settings are globals because SQLite calls plain
 * functions, so two layers alive at once would share them.
 */
#include "tests/support/SqliteFileLayer.h"

#include <sqlite3.h>

#include <cstring>

namespace test {
namespace {

sqlite3_vfs* gReal = nullptr;
sqlite3_vfs gLayer;
int gFailWrites = 0;
int gFailOpens = 0;
int gWrites = 0;
std::function<void()> gBeforeWrite;

// Our file, with the real one's storage right behind it.
struct File {
    // Must stay the first member: SQLite only knows the sqlite3_file pointer, and the casts to
    // File rely on both having the same address.
    sqlite3_file base;
    // Points into the same allocation, just past this struct, so it is not freed separately.
    sqlite3_file* real;
    bool logged;  // a database, journal or log file (not a temporary one)
};

sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

// Returns 0 to let the write through, or the error to report. The hook runs before gFailWrites is
// read, so a hook that calls failWrites already affects the write it precedes. A refused write is
// counted too; files that are not logged are neither counted nor refused.
int failingWrite(sqlite3_file* f) {
    if (!reinterpret_cast<File*>(f)->logged) return SQLITE_OK;
    ++gWrites;
    if (gBeforeWrite) gBeforeWrite();
    return gFailWrites;
}

int xClose(sqlite3_file* f) {
    const int rc = real(f)->pMethods ? real(f)->pMethods->xClose(real(f)) : SQLITE_OK;
    return rc;
}
int xRead(sqlite3_file* f, void* p, int n, sqlite3_int64 o) { return real(f)->pMethods->xRead(real(f), p, n, o); }
int xWrite(sqlite3_file* f, const void* p, int n, sqlite3_int64 o) {
    if (int rc = failingWrite(f)) return rc;
    return real(f)->pMethods->xWrite(real(f), p, n, o);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 size) {
    if (int rc = failingWrite(f)) return rc;
    return real(f)->pMethods->xTruncate(real(f), size);
}
int xSync(sqlite3_file* f, int flags) { return real(f)->pMethods->xSync(real(f), flags); }
int xFileSize(sqlite3_file* f, sqlite3_int64* size) { return real(f)->pMethods->xFileSize(real(f), size); }
int xLock(sqlite3_file* f, int level) { return real(f)->pMethods->xLock(real(f), level); }
int xUnlock(sqlite3_file* f, int level) { return real(f)->pMethods->xUnlock(real(f), level); }
int xCheckReservedLock(sqlite3_file* f, int* out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); }
int xFileControl(sqlite3_file* f, int op, void* arg) { return real(f)->pMethods->xFileControl(real(f), op, arg); }
int xSectorSize(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
int xDeviceCharacteristics(sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }
int xShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
    return real(f)->pMethods->xShmMap(real(f), page, size, extend, out);
}
int xShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
}
void xShmBarrier(sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); }
int xShmUnmap(sqlite3_file* f, int deleteFlag) { return real(f)->pMethods->xShmUnmap(real(f), deleteFlag); }
// Memory-mapped reads bypass xRead only; writes always come through xWrite.
int xFetch(sqlite3_file* f, sqlite3_int64 o, int n, void** p) {
    *p = nullptr;
    (void)f;
    (void)o;
    (void)n;
    // Success with a null pointer tells SQLite that no mapping is available, and it falls back to
    // xRead.
    return SQLITE_OK;
}
int xUnfetch(sqlite3_file*, sqlite3_int64, void*) { return SQLITE_OK; }

const sqlite3_io_methods kMethods = {
    3,         xClose,      xRead,       xWrite,   xTruncate,      xSync,
    xFileSize, xLock,       xUnlock,     xCheckReservedLock,       xFileControl,
    xSectorSize, xDeviceCharacteristics, xShmMap,  xShmLock,       xShmBarrier,
    xShmUnmap, xFetch,      xUnfetch,
};

int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    File* file = reinterpret_cast<File*>(f);
    // SQLite calls xClose after a failed open if the method table is set, so it is cleared before
    // any return.
    file->base.pMethods = nullptr;
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    file->real->pMethods = nullptr;
    file->logged = (flags & (SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_WAL | SQLITE_OPEN_MAIN_JOURNAL)) != 0;
    if (gFailOpens && (flags & SQLITE_OPEN_MAIN_DB) && (flags & SQLITE_OPEN_READWRITE)) return gFailOpens;
    const int rc = gReal->xOpen(gReal, name, file->real, flags, outFlags);
    // Depends on the real table and not on rc: a real open that fails but leaves its methods set
    // still expects a close, which can reach it only through the wrapper.
    if (file->real->pMethods) file->base.pMethods = &kMethods;
    return rc;
}

}  // namespace

SqliteFileLayer::SqliteFileLayer() {
    gReal = sqlite3_vfs_find(nullptr);
    gLayer = *gReal;
    gLayer.zName = "test-file-layer";
    // SQLite allocates this many bytes per open file, so the sum has to cover the wrapper and the
    // real file behind it.
    gLayer.szOsFile = static_cast<int>(sizeof(File)) + gReal->szOsFile;
    gLayer.xOpen = xOpen;
    gLayer.pNext = nullptr;
    gFailWrites = gFailOpens = gWrites = 0;
    gBeforeWrite = nullptr;
    sqlite3_vfs_register(&gLayer, 1);
}

SqliteFileLayer::~SqliteFileLayer() {
    sqlite3_vfs_unregister(&gLayer);
    // Registering a VFS that is already registered is allowed; here it makes the real one the
    // default again.
    sqlite3_vfs_register(gReal, 1);
    gFailWrites = gFailOpens = 0;
    gBeforeWrite = nullptr;
}

void SqliteFileLayer::failWrites(int sqliteError) { gFailWrites = sqliteError; }
void SqliteFileLayer::failWritableOpens(int sqliteError) { gFailOpens = sqliteError; }
void SqliteFileLayer::setBeforeWrite(std::function<void()> hook) { gBeforeWrite = std::move(hook); }
int SqliteFileLayer::writesSeen() const { return gWrites; }

}  // namespace test
