object Form1: TForm
  object DataSet1: TTarvelDataSet
    AccessFile = 'People.XDB'
    DefineFields = True
  end
  object Variable1: TVariable
    _ShowEditor = True
  end
end
