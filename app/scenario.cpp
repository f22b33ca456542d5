// scenario runner comes here
