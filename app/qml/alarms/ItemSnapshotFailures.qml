import QtQml 2.15

// The alarm pictures' failures a window tells: an alarm that keeps failing
// the same way (same folder, same reason) is told once.
QtObject {
    property string strLast: ""
    // Whether this end of an alarm picture's save is a failure to tell.
    function to_tell(str_path, b_saved, str_reason) {
        var failure = b_saved ? "" : str_path.substring(0, str_path.lastIndexOf("/")) + "\n" + str_reason
        if (failure === strLast) return false
        strLast = failure
        return !b_saved
    }
}
