.pragma library

// Brings a ListModel to the rows of a new listing with as few changes as
// the difference needs: a row that stays keeps its place and its delegate
// (its fields named in `fields` are set where they changed), a row that
// left is removed and a new one inserted. Rows are matched by their `key`
// field. A listing whose kept rows come in another order is taken whole.
function sync(model, rows, key, fields) {
    var wanted = {}
    for (var r = 0; r < rows.length; ++r)
        wanted[rows[r][key]] = r
    var last = -1
    for (var m = 0; m < model.count; ++m) {
        var at = wanted[model.get(m)[key]]
        if (at === undefined)
            continue
        if (at <= last) {
            model.clear()
            model.append(rows)
            return
        }
        last = at
    }
    // Rows that left go first, a run at a time from the end ...
    for (var end = model.count - 1; end >= 0; --end) {
        if (wanted[model.get(end)[key]] !== undefined)
            continue
        var begin = end
        while (begin > 0 && wanted[model.get(begin - 1)[key]] === undefined)
            --begin
        model.remove(begin, end - begin + 1)
        end = begin
    }
    // ... then the new ones go in between the kept ones, a run at a time.
    var j = 0
    while (j < rows.length) {
        if (j < model.count && model.get(j)[key] === rows[j][key]) {
            var row = model.get(j)
            for (var f = 0; f < fields.length; ++f) {
                if (row[fields[f]] !== rows[j][fields[f]])
                    model.setProperty(j, fields[f], rows[j][fields[f]])
            }
            ++j
            continue
        }
        var run = []
        var next = j < model.count ? model.get(j)[key] : undefined
        while (j + run.length < rows.length && rows[j + run.length][key] !== next)
            run.push(rows[j + run.length])
        model.insert(j, run)
        j += run.length
    }
}
